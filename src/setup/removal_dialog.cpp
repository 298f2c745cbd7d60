/*
 * Shows the removal run's window, centred on the primary screen, with its close button disabled.
 * The removal starts from a 300 ms single-shot timer, so the window appears before Remover::run
 * blocks the event loop. runRemoval then shows the result text, enables and focuses the close
 * button, and sets finished_ and allRemoved_, which callers read through the accessors.
 */
#include "setup/removal_dialog.h"

#include "setup/setup_wizard.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace setup {

RemovalDialog::RemovalDialog(const SetupState& state, Places places, Prompter& prompter, QWidget* parent)
    : QDialog(parent), state_(state), places_(std::move(places)), prompter_(prompter) {
    setFont(setupFont());
    setWindowTitle(state.info.title + QStringLiteral("の削除"));
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(QStringLiteral("削除しています..."), this);
    status_->setWordWrap(true);
    status_->setMinimumWidth(320);
    close_ = new QPushButton(QStringLiteral("終了"), this);
    close_->setAccessibleName(close_->text());
    close_->setEnabled(false);
    layout->addWidget(status_);
    layout->addWidget(close_, 0, Qt::AlignRight);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    // The timer is bound to this, so it is dropped if the dialog is destroyed first.
    QTimer::singleShot(300, this, &RemovalDialog::runRemoval);
}

void RemovalDialog::runRemoval() {
    // Raised both before and after the removal, so the window comes to the front again once it is
    // done.
    raise();
    Remover remover(state_, places_, prompter_);
    allRemoved_ = remover.run();
    status_->setText(removalResultText(state_, allRemoved_));
    close_->setEnabled(true);
    close_->setFocus();
    raise();
    finished_ = true;
}

} // namespace setup
