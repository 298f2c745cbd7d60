// Pictures of the list window: the list sorted by 期間 after a search, the
// notebook's week and month pages, a crowded day opened in its floating
// panel, and the quick write panel. Sample records live in memory only.
#include "schedule/list_screenshots.h"

#include "data/data_set.h"
#include "data/date_code.h"
#include "data/record_groups.h"
#include "platform/clock.h"
#include "schedule/list_window.h"
#include "schedule/quick_write.h"
#include "schedule/quick_write_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace rupa {

namespace {

// Adds sample records to a schedule file and removes them by key when destroyed, so the file ends
// the function holding only its own records.
class Samples {
public:
    explicit Samples(DATACLASS* file) : file_(file) {}
    ~Samples() {
        for (const QString& key : keys_)
            file_->ColData.remove(key);
    }
    void add(const QString& code, const QString& text, int color, int kikan, const QString& memo = QString(),
             const QString& kakutyou = QStringLiteral("0000"), int icon = 0) {
        QString key = code;
        // Duplicate codes take group suffixes: nine records on one day get the code, then
        // groupCode(code, 1) up to groupCode(code, 8), when none of these was already taken.
        for (int n = 1; file_->ColData.contains(key); ++n)
            key = groupCode(code, n);
        auto r = std::make_shared<OneData>();
        r->SetDate = key;
        r->Naiyou = text;
        r->Color = color;
        r->Kikan = kikan;
        r->Memo = memo;
        r->Kakutyou = kakutyou;
        r->Icon = icon;
        r->Mark = QStringLiteral("○");
        file_->addLoadedRecord(r);
        keys_ << key;
    }

private:
    DATACLASS* file_;
    QStringList keys_;
};

// processEvents lets pending layout and painting run before the picture is taken; false means the
// PNG could not be saved.
bool grab(QWidget& w, const QString& folder, const QString& name) {
    QApplication::processEvents();
    return w.grab().save(folder + QLatin1Char('/') + name, "PNG");
}

} // namespace

// Returns how many of the five pictures failed, or 5 when schedule file 1 is missing.
int takeListScreenshots(const QString& folder) {
    DATACLASS* file = gSchedules.OneClass(1);
    if (!file)
        return 5;
    const QDate today = platform::clock().today();
    // dayOfWeek counts Monday as 1, so a Thursday moves back 3 days and a Sunday back 6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    Samples s(file);
    s.add(MakeSetDate(KindOnce, today).code, QStringLiteral("企画会議"), 2, 8,
          QStringLiteral("第二会議室、資料20部"));
    s.add(MakeSetDate(KindOnce, today).code, QStringLiteral("歯医者"), 1, 2, QString(),
          QStringLiteral("0001"), 12);
    s.add(MakeSetDate(KindWeekly, monday).code, QStringLiteral("週次定例会"), 3, 1,
          QStringLiteral("議事録当番"));
    s.add(MakeSetDate(KindWeekly, monday.addDays(2)).code, QStringLiteral("ノー残業デー"), 4, 0);
    s.add(MakeSetDate(KindMonthly, monday.addDays(3)).code, QStringLiteral("経費精算の締め"), 5, 11);
    s.add(MakeSetDate(KindYearly, monday.addDays(4)).code, QStringLiteral("母の誕生日"), 1, 15);
    s.add(MakeSetDate(KindBiweekly, monday.addDays(1)).code, QStringLiteral("部会"), 2, 8);
    s.add(MakeSetDate(KindOnce, monday.addDays(5)).code, QStringLiteral("同窓会"), 6, 22,
          QStringLiteral("駅前 18時"));
    const QDate busy = monday.addDays(3);
    static const char16_t* busyTexts[] = {u"朝礼",     u"来客対応",   u"会議資料の作成",
                                          u"昼食会",   u"打ち合わせ", u"見積もり送付",
                                          u"電話会議", u"日報",       u"買い物"};
    for (const char16_t* t : busyTexts)
        s.add(MakeSetDate(KindOnce, busy).code, QString::fromUtf16(t), 0, 3);

    int failures = 0;
    // QPointer and no delete-on-close keep the window alive until the explicit delete below, which
    // runs before Samples removes its records.
    QPointer<frmItiran> list = new frmItiran;
    list->setAttribute(Qt::WA_DeleteOnClose, false);
    list->SelectMode = 0;
    list->resize(760, 460);
    list->move(30, 30);
    list->show();
    list->tabs->setCurrentIndex(0);
    list->selectMode(0);
    list->refreshList();
    // Searching for 会 and then sorting by 期間 gives the first picture.
    list->txtKensaku->setText(QStringLiteral("会"));
    list->search();
    list->sortBy(ColKikan);
    failures += grab(*list, folder, QStringLiteral("list-sorted.png")) ? 0 : 1;

    list->tabs->setCurrentIndex(1);
    // RefDate is set before ShowPeriod so that the week shown holds today's samples.
    list->page->RefDate = today;
    list->page->ShowPeriod(PeriodOneWeek);
    failures += grab(*list, folder, QStringLiteral("notebook-week.png")) ? 0 : 1;

    list->resize(860, 620);
    list->page->ShowPeriod(PeriodMonth);
    failures += grab(*list, folder, QStringLiteral("notebook-month.png")) ? 0 : 1;
    // Points at the crowded day's cell on the month page, the day that was given nine records.
    list->page->PointDay(list->page->cellOfDate(busy), Qt::NoButton, true);
    failures += grab(*list, folder, QStringLiteral("notebook-expanded.png")) ? 0 : 1;

    // The quick write panel as a click on a day shows it.
    frmQuickWrite* q = list->quickWrite;
    q->cmbSelectType->addItems(quickKindItems(today));
    q->cmbSelectType->setCurrentIndex(6);
    q->txtWrite->setPlainText(QStringLiteral("ヨガ教室"));
    q->move(80, 80);
    q->show();
    failures += grab(*q, folder, QStringLiteral("quick-write.png")) ? 0 : 1;
    q->hide();
    delete list.data(); // no close: nothing of the pictures is stored
    return failures;
}

} // namespace rupa
