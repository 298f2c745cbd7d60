/*
 * Shows each question as a modal message box over the active window and turns the button pressed
 * into an Answer, so callers such as the setup pages deal only in Icon, Buttons and Answer values.
 */
#include "setup/widgets_prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace setup {

Answer WidgetsPrompter::ask(const QString& text, const QString& caption, Icon icon, Buttons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(caption);
    // Icon::Error and Icon::Question get their own box icons; any other Icon shows as information.
    box.setIcon(icon == Icon::Error      ? QMessageBox::Critical
                : icon == Icon::Question ? QMessageBox::Question
                                         : QMessageBox::Information);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec() blocks until the box is closed; any result other than Ok, Yes or No, Cancel included,
    // becomes Answer::Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

} // namespace setup
