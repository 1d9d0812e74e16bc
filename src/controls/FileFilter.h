#pragma once

#include <QString>

namespace controls {

// "Text File(*.txt)|*.txt|All(*.*)|*.*" -> "Text File (*.txt);;All (*)": the classic
// description|pattern pairs become Qt's filter list. "*.*" means every file, "*" here.
QString toQtFileFilter(const QString& pairs);

} // namespace controls
