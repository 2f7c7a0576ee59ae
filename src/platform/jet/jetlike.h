#pragma once
// Jet's Like: % or * any run, _ one character, # one digit, [list], [!list] and ranges
// such as [a-c]; letters match without regard to case.

#include <QStringView>

namespace nelbo::jet {

bool jetLike(QStringView value, QStringView pattern);

} // namespace nelbo::jet
