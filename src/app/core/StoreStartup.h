/*
 * Declares the StartupStore that works on a store::Library handed to it. The library is held by
 * reference, so it must outlive this object.
 */
#pragma once

#include "app/core/StartupStore.h"

namespace store {
class Library;
}

namespace app {

// Start-up's and the settings dialog's database steps on the program's library.
class StoreStartup final : public StartupStore
{
public:
    explicit StoreStartup(store::Library& library);

    StartupStoreStatus open(const QString& path, Access access) override;
    bool isOpen() const override;
    StartupStoreResult<QList<StoredIcon>> storedIcons() override;
    StartupStoreStatus upgradeFileTable() override;
    StartupStoreResult<std::optional<OwnerRow>> readOwnerRow() override;
    StartupStoreStatus updateLogin(const std::optional<QString>& tempAdd, const QString& tempShow) override;
    StartupStoreResult<bool> searchTextsComplete() override;

    // Gives callers the same library this object works on.
    store::Library& library() { return m_library; }

private:
    store::Library& m_library;
};

} // namespace app
