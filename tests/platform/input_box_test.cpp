// The input box a user types a name into: it speaks the program's language
// (its title and buttons), gives back what was typed on OK or Enter, and
// nothing on キャンセル or Escape.
#include "platform/widgets_message_box.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace rupa::platform {
namespace {

// Only a visible button whose text matches exactly counts, so a hidden button with the same label
// is passed over; it returns null when there is none, which the check on hadButtons below treats
// as a missing button.
QPushButton* buttonNamed(QWidget* box, const QString& text) {
    for (auto* button : box->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

TEST(InputBox, SpeaksJapaneseAndGivesBackWhatWasTyped) {
    enum Answer { ClickOk, PressEnter, ClickCancel, PressEscape };
    const struct {
        const char* what;
        Answer answer;
        std::optional<QString> expected;
    } cases[] = {{"OK clicked", ClickOk, QStringLiteral("kaigi 2")},
                 {"Enter", PressEnter, QStringLiteral("kaigi 2")},
                 {"キャンセル clicked", ClickCancel, std::nullopt},
                 {"Escape", PressEscape, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString title;
        bool hadButtons = false;
        // A zero-delay timer fires only once the modal loop inside input() below is running, so
        // the queued lambda finds the open dialog as the active modal widget and drives it like a
        // user would.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            QPushButton* ok = buttonNamed(box, QStringLiteral("OK"));
            QPushButton* cancel = buttonNamed(box, QStringLiteral("キャンセル"));
            // Both Japanese buttons must be present and no visible English Cancel, so a
            // half-translated dialog fails even when its OK works.
            hadButtons = ok && cancel && !buttonNamed(box, QStringLiteral("Cancel"));
            auto* edit = box->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            // Selecting first makes the typing replace whatever the field starts with, so the
            // expected text is "kaigi 2" and not "old" with it appended.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("kaigi 2"));
            switch (c.answer) {
            case ClickOk:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case PressEnter:
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case ClickCancel:
                QTest::mouseClick(cancel, Qt::LeftButton);
                break;
            case PressEscape:
                QTest::keyClick(edit, Qt::Key_Escape);
                break;
            }
        });
        WidgetsMessageBox boxes;
        const auto typed =
            boxes.input({QStringLiteral("ファイル名を入力してください"), QString(), QStringLiteral("old")});
        // On キャンセル or Escape the result is an empty optional even though text was typed; on OK or
        // Enter it is exactly what was typed.
        EXPECT_EQ(typed, c.expected);
        EXPECT_EQ(title, QStringLiteral("ピコラミナ"));
        EXPECT_TRUE(hadButtons);
    }
}

} // namespace
} // namespace rupa::platform
