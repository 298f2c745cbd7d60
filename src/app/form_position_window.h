#pragma once
// Storing and restoring a window's place under its object name, in twips.
class QWidget;

namespace rupa {

void SaveFormPosition(const QWidget& window);
void LoadFormPosition(QWidget& window);

} // namespace rupa
