#pragma once

#include <QString>

#include <optional>

namespace app {

// Whether start-up asks for the password, from the user row's temp_add (the stored password string; null
// when none was ever stored) and temp_show (a text column, "1" when the login is wanted, compared as a
// number). No stored password never asks. With one stored, a temp_show that is not a number (empty, null,
// damaged) asks: the guard fails closed.
bool LoginRequired(const std::optional<QString>& tempAdd, const std::optional<QString>& tempShow);

} // namespace app
