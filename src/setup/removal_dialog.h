#pragma once
// The removal run's window: it says that the product is being removed, runs
// the Remover once it shows, and then tells whether anything was left.
#include "setup/remover.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace setup {

class RemovalDialog : public QDialog {
    Q_OBJECT
public:
    RemovalDialog(const SetupState& state, Places places, Prompter& prompter, QWidget* parent = nullptr);
    QLabel* status() const { return status_; }
    QPushButton* closeButton() const { return close_; }
    bool finished() const { return finished_; }
    bool allRemoved() const { return allRemoved_; }

private:
    void runRemoval();
    const SetupState& state_;
    Places places_;
    Prompter& prompter_;
    QLabel* status_;
    QPushButton* close_;
    bool finished_ = false;
    bool allRemoved_ = false;
};

} // namespace setup
