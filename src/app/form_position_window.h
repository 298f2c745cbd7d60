#pragma once
// Storing and restoring a window's place under its object name, in twips.
class QWidget;

namespace rupa {

void SaveFormPosition(const QWidget& window);
void LoadFormPosition(QWidget& window);
// A window without a stored place opens over the window that opened it
// (centred on it, kept on a screen), not where the desktop happens to put it.
void placeOverOpener(QWidget& window, const QWidget* opener);

} // namespace rupa
