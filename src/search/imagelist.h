#pragma once
// The pictures of the search windows' image list imgDataSet, in picture order ("RedX",
// "Info", "Sun", "Moon", "Face", "InProgress", "Save", "Print", "Preview", "Check", "lt"),
// drawn by the program so that they need no files.

#include <QIcon>
#include <QList>

namespace nelbo {

QList<QIcon> DataSetImages();

} // namespace nelbo
