// Runs a category export and stops in the middle of it, to be killed there:
//   export_driver <source> <target> <node key>...
// It prints "exporting" once the first document is in the new file, then waits.

#include "exchange/engine/Export.h"
#include "store/Library.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

class StopInTheMiddle final : public base::Progress
{
public:
    bool step(qint64 done, qint64) override
    {
        if (done > 0) {
            std::fputs("exporting\n", stdout);
            std::fflush(stdout);
            for (;;)
                QThread::sleep(60);
        }
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4)
        return 2;
    store::Library source;
    if (!source.open(arguments.at(1), store::Library::OpenMode::Worker))
        return 3;
    auto selection = exchange::exportSelection(arguments.mid(3));
    if (!selection)
        return 4;
    exchange::ExportOptions options;
    options.targetPath = arguments.at(2);
    options.selection = selection.value();
    StopInTheMiddle progress;
    return exchange::ExportDataBase(source, options, {}, progress) ? 0 : 1;
}
