#pragma once

#include <QString>

namespace app {

// Error numbers for failures that have no number of their own, in the ranges the log has always shown.
enum ErrorNumber : qint32 {
    Err_InvalidArgument = 5,
    Err_Overflow = 6,
    Err_Internal = 51, // an exception that reached the top
    Err_FileNotFound = 53,
    Err_FileAccess = 75,
};

// Appends one seven-line entry to data/ErrorLog.log; number 0 means no error and writes nothing.
// Never fails towards the caller: an entry the log cannot take goes to standard error instead. Returns whether
// an entry was written to the log.
bool WriteErrorLog(const QString& location, const QString& description, qint32 number);

} // namespace app
