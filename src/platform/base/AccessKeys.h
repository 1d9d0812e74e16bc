#pragma once

#include <QString>

namespace base {

// A caption without its access key: the key shown in brackets ("Welcome(&S)", "关于软件(&A)") left out with its
// brackets, other access-key marks dropped ("&&" keeps one "&"). The key is the control's shortcut, told apart from
// its name.
QString withoutAccessKey(const QString& caption);

// A caption as a screen reader speaks it, the one way every control of the program names itself by a caption: without
// its access key (withoutAccessKey), line breaks read as blanks, and a closing word that repeats what stands just
// before it, alone or in brackets, said once ("Word File(.doc) .doc" is "Word File(.doc)", "Next(&F) Next" is "Next").
QString spokenCaption(const QString& caption);

// The access key a caption marks, upper case ("S" for "Welcome(&S)"); empty when it marks none.
QString accessKey(const QString& caption);

} // namespace base
