#pragma once
// What a screen reader reads of the notebook page: its day cells are painted,
// so the page answers for them as a table of cells named by their day and
// the schedules written in them.
#include <QString>

namespace rupa {

struct CellView;

// Registers the notebook page's accessibility factory; calling it again does nothing.
void installNotebookAccessibility();

// A cell's accessible name: its date, weekday and rokuyo, then its schedules.
QString notebookCellName(const CellView& cell);

} // namespace rupa
