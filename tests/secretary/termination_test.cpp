#include "secretary/termination.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// SIGTERM while a box waits for an answer: the box closes, its caller goes on,
// the other windows close, and the program hears of the signal in its loop.
TEST(Termination, ASignalClosesTheOpenModalBoxAndTheStartUpWindows) {
    QWidget keep;
    keep.show();
    QWidget introduction;
    introduction.show();
    int heard = 0;
    TerminationSignals termination([&] { ++heard; });
    termination.keep = &keep;
    QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("m"), QMessageBox::Ok);
    QTimer::singleShot(50, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5000, &box, [&box] { box.done(99); }); // a watchdog, never reached when it works
    const int answer = box.exec();
    EXPECT_EQ(answer, QDialog::Rejected);
    QApplication::processEvents();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(termination.received());
    EXPECT_FALSE(introduction.isVisible());
    EXPECT_TRUE(keep.isVisible());
}

} // namespace
} // namespace rupa
