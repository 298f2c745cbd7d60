// The three pages of the settings window and their controls.
#include "settings/settings_widgets.h"
#include "settings/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace rupa {

namespace {

// Each list is named after its control, the same string `bindings()` and `listItems` are keyed by
// (for example "cmbColor(3)"), and its entries are filled once here, so a list index stands
// directly for a stored state.
QComboBox* combo(const QString& control, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(control);
    c->addItems(settei::listItems(control));
    return c;
}

// Check boxes get only their name; they have no list entries, and their state is the 0/1 kept
// under that name in the form's state.
QCheckBox* check(const QString& control, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(control);
    return c;
}

} // namespace

// Builds the memo page, named "fmeSettei(1)" like page 1 of the bindings. Grid rows 0 to 2 hold
// the basic sample, its buttons and the options. Row 3 holds the detail styles, row 4 the
// auto-erase list, and row 5 takes the spare height.
QWidget* frmSettei::buildMemoPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fmeSettei(1)"));
    auto* grid = new QGridLayout(page);

    // The basic style: its sample on the memo's background, and the three buttons.
    samples[0] = new SettingsSample(QStringLiteral("テスト用"), page);
    // Sample 0 is style 0, the basic text; `lblColor[0]` is its label, so the same label is
    // reached through either array.
    samples[0]->setObjectName(QStringLiteral("Picture1"));
    lblColor[0] = samples[0]->label;
    grid->addWidget(samples[0], 0, 0, 3, 1);
    // The colour buttons run 0 for the basic text colour and 1 for the background, then 2 to 5 for
    // the detail styles. The font buttons run 0 for basic and 1 to 4 for details, giving 6 and 5
    // buttons, as the connect loops below expect.
    cmdColor[0] = new QPushButton(QStringLiteral("字色変更"), page);
    cmdColor[1] = new QPushButton(QStringLiteral("背景色変更"), page);
    cmdFont[0] = new QPushButton(QStringLiteral("字体変更"), page);
    grid->addWidget(cmdColor[0], 0, 1);
    grid->addWidget(cmdColor[1], 1, 1);
    grid->addWidget(cmdFont[0], 2, 1);

    auto* options = new QVBoxLayout;
    chkBold = check(QStringLiteral("chkBold"), QStringLiteral("日付はボールド"), page);
    chkIikiri = check(QStringLiteral("chkIikiri"), QStringLiteral("言い切りで表示"), page);
    // The browse button sits beside the picture check box on one row; the stretch keeps both at
    // the left.
    auto* backRow = new QHBoxLayout;
    chkUseBackGrp = check(QStringLiteral("chkUseBackGrp"), QStringLiteral("背景に絵を使う"), page);
    cmdUseBackGrp = new QPushButton(QStringLiteral("参照..."), page);
    backRow->addWidget(chkUseBackGrp);
    backRow->addWidget(cmdUseBackGrp);
    backRow->addStretch();
    chkAdvancedExp = check(QStringLiteral("chkAdvancedExp"), QStringLiteral("詳細に設定"), page);
    options->addWidget(chkBold);
    options->addLayout(backRow);
    options->addWidget(chkIikiri);
    options->addWidget(chkAdvancedExp);
    grid->addLayout(options, 0, 2, 3, 1);

    // The four detail styles, covered by a note while 詳細に設定 is off.
    auto* detailHolder = new QWidget(page);
    // `StackAll` keeps both the detail frames and the cover shown at once. Making the cover
    // current only raises it above the frames, so the frames still lay out and keep their size
    // beneath it.
    auto* stack = new QStackedLayout(detailHolder);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* details = new QWidget(detailHolder);
    auto* detailGrid = new QGridLayout(details);
    detailGrid->setContentsMargins(0, 0, 0, 0);
    const QStringList titles{QStringLiteral("当日の分の文字の設定"), QStringLiteral("区切りの設定"),
                             QStringLiteral("用件の文字の設定"), QStringLiteral("日付の文字の設定")};
    // For detail frame k the parts shift by one or two against the arrays. For example, k = 1
    // gives `Frame1(1)`, `Picture3`, `samples[2]`, `lblColor[2]`, `cmdColor[3]` and `cmdFont[2]`,
    // so sample index k+1 lines up with memo style k+1 (suffix " 2").
    for (int k = 0; k < 4; ++k) {
        auto* frame = new QGroupBox(titles[k], details);
        frame->setObjectName(QStringLiteral("Frame1(%1)").arg(k));
        Frame1[size_t(k)] = frame;
        auto* fg = new QGridLayout(frame);
        auto* sample = new SettingsSample(QStringLiteral("テスト用"), frame);
        sample->setObjectName(QStringLiteral("Picture%1").arg(k + 2));
        samples[size_t(k + 1)] = sample;
        lblColor[size_t(k + 1)] = sample->label;
        cmdColor[size_t(k + 2)] = new QPushButton(QStringLiteral("字色変更"), frame);
        cmdFont[size_t(k + 1)] = new QPushButton(QStringLiteral("字体変更"), frame);
        fg->addWidget(sample, 0, 0, 2, 1);
        fg->addWidget(cmdColor[size_t(k + 2)], 0, 1);
        fg->addWidget(cmdFont[size_t(k + 1)], 1, 1);
        // Only the separator frame (区切り) gets the two text fields, left in `txtHasamu(0)` and
        // right in `txtHasamu(1)`, on rows 2 and 3 below its sample.
        if (k == 1) {
            const QStringList sides{QStringLiteral("左側"), QStringLiteral("右側")};
            for (int i = 0; i < 2; ++i) {
                fg->addWidget(new QLabel(sides[i], frame), 2 + i, 0, Qt::AlignRight);
                txtHasamu[size_t(i)] = new QLineEdit(frame);
                txtHasamu[size_t(i)]->setObjectName(QStringLiteral("txtHasamu(%1)").arg(i));
                fg->addWidget(txtHasamu[size_t(i)], 2 + i, 1);
            }
        }
        // The four frames form a 2×2 grid by k/2 and k%2; k = 3 lands in row 1, column 1.
        detailGrid->addWidget(frame, k / 2, k % 2, Qt::AlignTop);
    }
    detailCover = new QLabel(settei::texts::detailCover, detailHolder);
    detailCover->setObjectName(QStringLiteral("detailCover"));
    detailCover->setAlignment(Qt::AlignCenter);
    detailCover->setWordWrap(true);
    // The filled background is what lets the raised cover hide the frames under it; without it the
    // frames would show through the note.
    detailCover->setAutoFillBackground(true);
    detailCover->setFrameShape(QFrame::Box);
    stack->addWidget(details);
    stack->addWidget(detailCover);
    stack->setCurrentWidget(detailCover);
    grid->addWidget(detailHolder, 3, 0, 1, 3);

    auto* eraseRow = new QHBoxLayout;
    eraseRow->addStretch();
    eraseRow->addWidget(new QLabel(QStringLiteral("自動消去"), page));
    cmbAutoErase = combo(QStringLiteral("cmbAutoErase"), page);
    eraseRow->addWidget(cmbAutoErase);
    grid->addLayout(eraseRow, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);

    // The index is captured by value, so each button reports its own slot.
    for (int i = 0; i < 6; ++i)
        connect(cmdColor[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdColor_Click(i); });
    for (int i = 0; i < 5; ++i)
        connect(cmdFont[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdFont_Click(i); });
    connect(cmdUseBackGrp, &QPushButton::clicked, this, &frmSettei::cmdUseBackGrp_Click);
    connect(chkUseBackGrp, &QCheckBox::clicked, this, &frmSettei::chkUseBackGrp_Click);
    // `toggled` is used here rather than `clicked`, so the frames also follow a state set from
    // code (for example by `setChecked` on load), not only a user's click.
    connect(chkAdvancedExp, &QCheckBox::toggled, this, &frmSettei::showDetailFrames);
    return page;
}

// Builds the calendar page, named "fmeSettei(2)" to match page 2 of the bindings.
QWidget* frmSettei::buildCalendarPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fmeSettei(2)"));
    auto* outer = new QVBoxLayout(page);
    auto* week = new QGroupBox(QStringLiteral("曜日ごとの色は"), page);
    auto* weekGrid = new QGridLayout(week);
    const QStringList days{QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                           QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                           QStringLiteral("土")};
    // Weekday lists take `cmbColor` 0 to 6 with Sunday (日) first; the label sits in row 0 above
    // each list.
    for (int d = 0; d < 7; ++d) {
        weekGrid->addWidget(new QLabel(days[d], week), 0, d, Qt::AlignCenter);
        cmbColor[size_t(d)] = combo(QStringLiteral("cmbColor(%1)").arg(d), week);
        weekGrid->addWidget(cmbColor[size_t(d)], 1, d);
    }
    outer->addWidget(week);

    auto* form = new QGridLayout;
    int row = 0;
    // `row` is captured by reference, so each call puts its caption and list on the next free row.
    auto addRow = [&](const QString& caption, QComboBox* c) {
        form->addWidget(new QLabel(caption, page), row, 0);
        form->addWidget(c, row, 1);
        ++row;
    };
    const QStringList colorCaptions{QStringLiteral("月表示の数字の色は"),
                                    QStringLiteral("英語の月名/元号の年表示の色は"),
                                    QStringLiteral("西暦の表示/和暦の月名の表示の色は")};
    // These three lists continue the same array after the weekdays, as `cmbColor(7)` to
    // `cmbColor(9)`.
    for (int i = 0; i < 3; ++i) {
        cmbColor[size_t(7 + i)] = combo(QStringLiteral("cmbColor(%1)").arg(7 + i), page);
        addRow(colorCaptions[i], cmbColor[size_t(7 + i)]);
    }
    // The first weekday is kept as it is; its list is not offered here.
    cmbYoubi = combo(QStringLiteral("cmbYoubi"), page);
    // The list still exists with its name and entries while hidden, and neither it nor its label
    // is placed in the layout.
    cmbYoubi->hide();
    auto* youbiLabel = new QLabel(QStringLiteral("カレンダーで一番左に表示する曜日は"), page);
    youbiLabel->hide();
    cmbName[0] = combo(QStringLiteral("cmbName(0)"), page);
    addRow(QStringLiteral("カレンダーの表示は"), cmbName[0]);
    cmbName[1] = combo(QStringLiteral("cmbName(1)"), page);
    addRow(QStringLiteral("曜日名の表示は"), cmbName[1]);
    cmbFurikae = combo(QStringLiteral("cmbFurikae"), page);
    addRow(QStringLiteral("赤く表示されている曜日は振替休日に"), cmbFurikae);
    cmbCenter = combo(QStringLiteral("cmbCenter"), page);
    addRow(QStringLiteral("カレンダーの数字は"), cmbCenter);
    cmbAutoClose = combo(QStringLiteral("cmbAutoClose"), page);
    addRow(QStringLiteral("カレンダーの自動消去は"), cmbAutoClose);
    cmbKidouHyouji = combo(QStringLiteral("cmbKidouHyouji"), page);
    addRow(QStringLiteral("起動時にカレンダーを"), cmbKidouHyouji);
    // The empty third column takes the extra width, keeping captions and lists packed at the left.
    form->setColumnStretch(2, 1);
    outer->addLayout(form);
    outer->addStretch();

    // `activated` fires only on a user's choice. The flag compares against the index held at
    // opening, so returning to it clears the flag again: opened at 2, picking 0 sets it true, and
    // picking 2 again sets it false.
    connect(cmbAutoClose, &QComboBox::activated, this,
            [this](int index) { AutoCloseChanged = index != autoCloseAtOpen_; });
    return page;
}

// Builds the other-settings page, named "fmeSettei(3)" to match page 3 of the bindings.
QWidget* frmSettei::buildOtherPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fmeSettei(3)"));
    auto* grid = new QGridLayout(page);

    auto* left = new QVBoxLayout;
    auto* serifuRow = new QHBoxLayout;
    chkSyaberi = check(QStringLiteral("chkSyaberi"), QStringLiteral("セリフを表示"), page);
    cmdSerifu = new QPushButton(QStringLiteral("セリフの場所を  変えさせる"), page);
    serifuRow->addWidget(chkSyaberi);
    serifuRow->addWidget(cmdSerifu);
    serifuRow->addStretch();
    left->addLayout(serifuRow);
    chkUseToolTip = check(QStringLiteral("chkUseToolTip"), QStringLiteral("ツールチップを表示"), page);
    // The tooltip check box keeps its name and state but is hidden and never added to a layout.
    chkUseToolTip->hide(); // kept as it is
    chkUseItiran =
        check(QStringLiteral("chkUseItiran"), QStringLiteral("カレンダーではなく一覧を標準に設定"), page);
    chkUseToolTipInItiran = check(QStringLiteral("chkUseToolTipInItiran"),
                                  QStringLiteral("一覧で旧暦のツールチップを表示する"), page);
    chkKokokara =
        check(QStringLiteral("chkKokokara"),
              QStringLiteral("連続した予定の最初の日に「ここから」、最後の日に「ここまで」を付ける"), page);
    chkDefIMEOn =
        check(QStringLiteral("chkDefIMEOn"), QStringLiteral("日本語入力モードを標準にする。"), page);
    for (QCheckBox* c : {chkUseItiran, chkUseToolTipInItiran, chkKokokara, chkDefIMEOn})
        left->addWidget(c);

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("手帳風表示で使用する    最小のフォントサイズは"), page));
    cmbfrmItiran_MinimumFontSize = combo(QStringLiteral("cmbfrmItiran_MinimumFontSize"), page);
    fontRow->addWidget(cmbfrmItiran_MinimumFontSize);
    fontRow->addStretch();
    left->addLayout(fontRow);

    auto* useBackUp = new QGroupBox(QStringLiteral("バックアップの使用について"), page);
    auto* useLayout = new QVBoxLayout(useBackUp);
    // The captions come from the option group's list entries, and the loop reads the first three,
    // so that list needs at least three.
    const QStringList options = settei::listItems(QStringLiteral("optBackUp"));
    for (int i = 0; i < 3; ++i) {
        // All three buttons share one group box as parent, so Qt's default auto-exclusivity lets
        // only one be checked at a time.
        optBackUp[size_t(i)] = new QRadioButton(options[i], useBackUp);
        optBackUp[size_t(i)]->setObjectName(QStringLiteral("optBackUp(%1)").arg(i));
        useLayout->addWidget(optBackUp[size_t(i)]);
    }
    left->addWidget(useBackUp);
    left->addStretch();
    grid->addLayout(left, 0, 0);

    auto* right = new QVBoxLayout;
    auto* backUps = new QGroupBox(page);
    auto* backUpLayout = new QVBoxLayout(backUps);
    auto* explain = new QLabel(
        QStringLiteral("このソフトでは起動時などに自動で\n"
                       "バックアップを取りますので、普通は自分でバックアップする必要はありません。"),
        backUps);
    explain->setWordWrap(true);
    backUpLayout->addWidget(explain);
    cmdBackUp[0] = new QPushButton(QStringLiteral("バックアップを取る"), backUps);
    cmdBackUp[1] = new QPushButton(QStringLiteral("書き戻す"), backUps);
    backUpLayout->addWidget(cmdBackUp[0]);
    backUpLayout->addWidget(cmdBackUp[1]);
    right->addWidget(backUps);

    cmdChangeFile[0] = new QPushButton(QStringLiteral("予定のデータファイルの設定"), page);
    cmdChangeFile[1] = new QPushButton(QStringLiteral("用件のデータファイルの設定"), page);
    right->addWidget(cmdChangeFile[0]);
    right->addWidget(cmdChangeFile[1]);
    changeFileNote = new QLabel(QStringLiteral("（データファイルの設定画面はまだありません）"), page);
    changeFileNote->setWordWrap(true);
    right->addWidget(changeFileNote);
    // Whether the data-file manager hook is set is checked once while building. With no hook, both
    // buttons stay disabled and the note says the screen is absent.
    const bool manager = bool(settingsHooks().openDataFileManager);
    for (QPushButton* b : cmdChangeFile)
        b->setEnabled(manager);
    changeFileNote->setVisible(!manager);

    auto* revive = new QHBoxLayout;
    cmdFukkatu = new QPushButton(QStringLiteral("復活"), page);
    revive->addWidget(cmdFukkatu);
    revive->addWidget(new QLabel(QStringLiteral("表示しなくなったダイアログを復活する"), page));
    revive->addStretch();
    right->addLayout(revive);
    right->addStretch();
    grid->addLayout(right, 0, 1);

    // The location button follows the speech check box only when its state changes, so it starts
    // enabled until the box is first toggled.
    connect(chkSyaberi, &QCheckBox::toggled, cmdSerifu, &QPushButton::setEnabled);
    // The hook is looked up again at click time, so an unset hook makes the click do nothing.
    connect(cmdSerifu, &QPushButton::clicked, this, [] {
        if (settingsHooks().changeSerifuLocation)
            settingsHooks().changeSerifuLocation();
    });
    for (int i = 0; i < 2; ++i) {
        connect(cmdBackUp[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdBackUp_Click(i); });
        // Index 0 is the schedule (予定) data file and 1 the errand (用件) file, passed straight to
        // the manager hook.
        connect(cmdChangeFile[size_t(i)], &QPushButton::clicked, this, [i] {
            if (settingsHooks().openDataFileManager)
                settingsHooks().openDataFileManager(i);
        });
    }
    // Pressing 復活 only records the press in `Revive`; the handler itself writes no setting.
    connect(cmdFukkatu, &QPushButton::clicked, this, [this] { Revive = true; });
    return page;
}

} // namespace rupa
