/*
 * Writes three PNG pictures of the errand windows into a folder and returns how many could not be
 * saved. It adds three sample errands to errand file 1 in memory only, fills the editor's model
 * straight from that file's records instead of loading the file, and grabs the editor. Then it
 * posts each sample as a note, paints the notes over a gradient desktop picture, and grabs the
 * colour settings window. The hooks are saved at the start and restored before returning, and the
 * samples are removed when SampleErrands leaves scope.
 */
#include "errands/errand_screenshots.h"

#include "data/schedule_icons.h"
#include "errands/errand_colors_window.h"
#include "errands/errand_window.h"
#include "errands/sticky_note_window.h"
#include "memo/memo_rules.h"
#include "platform/clock.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>

namespace rupa {

namespace {

// Showing the widget and running pending events lets it lay out and paint before grab(); true when
// the PNG was written.
bool grabTo(QWidget& w, const QString& folder, const QString& name) {
    w.show();
    QApplication::processEvents();
    return w.grab().save(folder + QLatin1Char('/') + name, "PNG");
}

// Errands in memory only, taken out again afterwards.
class SampleErrands {
public:
    // Remembers the record count, so the destructor removes exactly the records added after this
    // point.
    explicit SampleErrands(DATACLASS* file) : file_(file), before_(file->ColData.count()) {}
    ~SampleErrands() {
        while (file_->ColData.count() > before_)
            file_->ColData.removeAt(file_->ColData.count() - 1);
    }
    // Packs the colours into Kakutyou through a YoukenAttr that carries the record's new Mark as
    // its Hash, then appends the record to the file.
    RecordPtr add(const QString& text, qint32 fore, qint32 back, int icon) {
        auto r = std::make_shared<OneData>();
        r->Naiyou = text;
        r->Mark = NewYoukenHash();
        r->Icon = icon;
        YoukenAttr a;
        a.Hash = r->Mark;
        a.ForeColor = fore;
        a.BackColor = back;
        r->Kakutyou = MakeKakutyou(a);
        r->Container = file_;
        file_->ColData.add(r);
        return r;
    }

private:
    DATACLASS* file_;
    qsizetype before_;
};

} // namespace

// Without file 1 there is nothing to show, so all three pictures count as failed.
int takeErrandScreenshots(const QString& folder, frmExp*) {
    DATACLASS* file = gErrands.OneClass(1);
    if (!file)
        return 3;
    int failures = 0;
    const ErrandHooks saved = errandHooks();
    // Uses schedule icon pictures shifted down by one (icon 12 asks for picture 11), and only
    // while no iconPicture hook is set.
    if (!errandHooks().iconPicture)
        errandHooks().iconPicture = [](int icon) { return QPixmap(schIconAddPicture(icon - 1)); };
    SampleErrands samples(file);
    // The countdown sample's date is ten days after the program clock's today.
    const QDate exam = platform::clock().today().addDays(10);
    const RecordPtr a = samples.add(QStringLiteral("牛乳と卵を買う"), 0x000000, 0x0FFFFF, 0);
    const RecordPtr b = samples.add(QStringLiteral("資格試験まで_COUNTDOWN#") +
                                        exam.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("#です"),
                                    0xFFFFFF, 0x803000, 0);
    const RecordPtr c = samples.add(QStringLiteral("図書館の本を返す\r\n（二冊）"), 0x202060, 0xC0E0FF, 12);

    // The editor, without loading the file (the samples live in memory only).
    {
        // open() returns the existing editor if there is one.
        QPointer<frmYoukenWrite> editor = frmYoukenWrite::open();
        editor->move(40, 40);
        editor->model.YoukenFile = file;
        editor->model.YoukenList.clear();
        for (const RecordPtr& r : file->ColData)
            editor->model.YoukenList << attrOfRecord(*r);
        editor->refreshList();
        // The argument is 1-based, so this selects the file's second record.
        editor->selectErrand(2);
        failures += grabTo(*editor, folder, QStringLiteral("errand-editor.png")) ? 0 : 1;
        // Deleting the window also clears the QPointer that open() keeps, so a later open() builds
        // a new editor.
        delete editor.data();
    }

    // Three notes over a desktop picture.
    {
        QPixmap desk(520, 260);
        QPainter p(&desk);
        QLinearGradient g(0, 0, 520, 260);
        g.setColorAt(0, QColor(40, 90, 150));
        g.setColorAt(1, QColor(120, 170, 210));
        p.fillRect(desk.rect(), g);
        const std::array<std::pair<RecordPtr, QPoint>, 3> placed{
            {{a, QPoint(30, 30)}, {b, QPoint(220, 90)}, {c, QPoint(60, 160)}}};
        std::vector<std::unique_ptr<frmExpYouken>> notes;
        for (const auto& [r, at] : placed) {
            auto note = std::make_unique<frmExpYouken>();
            // The note's position is given as the picture position times 15.
            postErrand(*r, at.x() * 15, at.y() * 15);
            r->Container = nullptr; // nothing is written for the pictures
            note->SETUP(r, 1);
            QApplication::processEvents();
            p.drawPixmap(at, note->grab());
            note->hide();
            // Keeping each hidden note in the vector keeps it alive until the block ends.
            notes.push_back(std::move(note));
        }
        // The painter must end before the pixmap is saved.
        p.end();
        failures += desk.save(folder + QStringLiteral("/sticky-notes.png"), "PNG") ? 0 : 1;
    }

    {
        QPointer<frmYoukenColorSet> colors = frmYoukenColorSet::open();
        failures += grabTo(*colors, folder, QStringLiteral("errand-colors.png")) ? 0 : 1;
        colors->hide();
        delete colors.data();
    }
    errandHooks() = saved;
    return failures;
}

} // namespace rupa
