#pragma once
// The font size that the trees give their nodes: the size of the main window's shared font
// (the default size before there is a main window), rounded to a whole number with halves
// to the even one.

namespace nelbo {

int TreeFontSize();

} // namespace nelbo
