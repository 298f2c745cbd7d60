/*
 * A single, non-modal dialog lets the user pick one schedule data type or all of them, a date
 * range and a target .ics file, then passes these to writeIcsExport and reports the outcome. The
 * window lives behind a guarded pointer. open reuses it while it exists, and because the dialog
 * deletes itself on close, the next open builds a fresh one. The type list and the file field are
 * linked: choosing a type rewrites the file name only while the name still equals the last
 * suggestion. Export checks the path, asks before replacing a file, writes, and closes the dialog
 * only on success.
 */
#include "exchange_ui/export_window.h"

#include "app/form_position_window.h"
#include "data/data_set.h"
#include "exchange_ui/exchange_texts.h"
#include "exchange_ui/ics_transfer.h"
#include "platform/clock.h"
#include "platform/helper_window.h"
#include "platform/message_box.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace rupa {

namespace {
// The one live export window. The QPointer falls back to null when the dialog deletes itself on
// close, which is what lets open build a new one.
QPointer<frmIcsExport> gExport;

QDateEdit* dateEdit(const QString& name, QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    e->setCalendarPopup(true);
    e->setAccessibleName(name);
    return e;
}
} // namespace

frmIcsExport* frmIcsExport::instance() {
    return gExport;
}

// Repeated calls raise the same dialog instead of stacking copies. A null icon leaves the current
// window icon unchanged.
frmIcsExport* frmIcsExport::open(const QIcon& icon) {
    if (!gExport)
        gExport = new frmIcsExport;
    if (!icon.isNull())
        gExport->setWindowIcon(icon);
    gExport->show();
    gExport->raise();
    gExport->activateWindow();
    return gExport;
}

frmIcsExport::frmIcsExport() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmIcsExport"));
    setWindowTitle(QStringLiteral("予定を書き出す"));
    setAttribute(Qt::WA_DeleteOnClose);
    platform::keepOffTaskBar(this);

    cmbType = new QComboBox(this);
    cmbType->setAccessibleName(QStringLiteral("書き出すデータの種類"));
    // The first entry carries an empty string as its data. chosenType returns that string, and the
    // export request reads it as every type except the national holidays.
    cmbType->addItem(kAllScheduleTypes, QString());
    for (const QString& name : scheduleTypeNames(gSchedules))
        cmbType->addItem(name, name);

    // The range starts as the default horizon around today's date, taken from the program clock
    // rather than read directly from the system.
    const exchange::IcsHorizon horizon = exchange::defaultHorizon(platform::clock().today());
    dtpFrom = dateEdit(QStringLiteral("期間の始め"), this);
    dtpFrom->setDate(horizon.from);
    dtpTo = dateEdit(QStringLiteral("期間の終わり"), this);
    dtpTo->setDate(horizon.to);

    txtFile = new QLineEdit(this);
    txtFile->setAccessibleName(QStringLiteral("書き出すファイル"));
    // This is the suggestion for the all-types entry, whose type name is empty. It is remembered
    // so typeChosen can tell whether the user has edited the name, and the path starts in the home
    // folder.
    suggestedName_ = defaultExportFileName(QString());
    txtFile->setText(QDir(QDir::homePath()).filePath(suggestedName_));
    cmdBrowse = new QPushButton(QStringLiteral("参照…"), this);
    cmdBrowse->setAccessibleName(QStringLiteral("書き出すファイルを選ぶ"));

    auto* range = new QHBoxLayout;
    range->addWidget(dtpFrom);
    range->addWidget(new QLabel(QStringLiteral("～"), this));
    range->addWidget(dtpTo);
    auto* file = new QHBoxLayout;
    file->addWidget(txtFile, 1);
    file->addWidget(cmdBrowse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("データの種類"), cmbType);
    form->addRow(QStringLiteral("期間"), range);
    form->addRow(QStringLiteral("ファイル"), file);
    auto* note = new QLabel(
        QStringLiteral("繰り返しの決まりで表せない予定は、この期間の日付を一つずつ書き出します。"), this);
    note->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("書き出す"), this);
    cmdOK->setAccessibleName(QStringLiteral("書き出す"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setAccessibleName(QStringLiteral("キャンセル"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());

    // The signals are connected only after the list is filled. Adding the first item moves the
    // current index from -1 to 0, and that change must not reach typeChosen during construction.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { typeChosen(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { browse(); });
    // The dialog closes only after a successful write. On any failure or a declined overwrite it
    // stays open with the user's choices intact.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (exportNow())
            close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    LoadFormPosition(*this);
}

frmIcsExport::~frmIcsExport() {
    // The list empties as it is destroyed: that is no choice of the user's.
    disconnect(cmbType, nullptr, this, nullptr);
}

// The position is saved on every close, including Cancel and the close after a successful export.
void frmIcsExport::closeEvent(QCloseEvent* event) {
    SaveFormPosition(*this);
    QDialog::closeEvent(event);
}

QString frmIcsExport::chosenType() const {
    return cmbType->currentData().toString();
}

// A file name the user has not changed follows the chosen type.
void frmIcsExport::typeChosen() {
    // Example: the suggestion is 予定.ics and the field holds /home/u/予定.ics. Choosing type Work
    // gives Work.ics, and since the file names match, the field becomes /home/u/Work.ics. If the
    // field held /home/u/mine.ics instead, it is left alone.
    const QFileInfo current(txtFile->text());
    const QString suggested = defaultExportFileName(chosenType());
    if (current.fileName() == suggestedName_)
        txtFile->setText(QDir(current.path()).filePath(suggested));
    // The suggestion is updated even when the field was kept, so a later type change compares
    // against the newest suggestion.
    suggestedName_ = suggested;
}

void frmIcsExport::browse() {
    // The save dialog starts from the current path. Cancelling returns an empty string, which
    // leaves the field as it was.
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("書き出すファイル"),
                                                        txtFile->text(), QStringLiteral("iCalendar (*.ics)"));
    if (!chosen.isEmpty())
        txtFile->setText(chosen);
}

bool frmIcsExport::exportNow() {
    // Surrounding whitespace is dropped before every check, and the trimmed path is also what goes
    // into the request.
    const QString path = txtFile->text().trimmed();
    if (path.isEmpty()) {
        platform::MsgBox(QStringLiteral("書き出すファイルを指定してください。"), platform::MsgButtons::Ok,
                         platform::MsgIcon::Exclamation, windowTitle());
        txtFile->setFocus();
        return false;
    }
    const QFileInfo target(path);
    // A folder is refused before the overwrite question, so the user is never asked whether to
    // replace a folder.
    if (target.isDir()) {
        platform::MsgBox(QDir::toNativeSeparators(path) +
                             QStringLiteral("\r\nはフォルダです。ファイルの名前を指定してください。"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, windowTitle());
        return false;
    }
    // Anything but Yes cancels the export and keeps the dialog open.
    if (target.exists() && platform::MsgBox(QDir::toNativeSeparators(path) +
                                                QStringLiteral("\r\nはすでにあります。置き換えますか？"),
                                            platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                            windowTitle(), 1) != platform::MsgResult::Yes)
        return false;

    IcsExportRequest request;
    request.typeName = chosenType();
    // The dates go in exactly as picked. writeIcsExport itself returns BadRange for an invalid or
    // reversed range, and exportReport turns that into the message shown below.
    request.horizon = {dtpFrom->date(), dtpTo->date()};
    request.path = path;
    const IcsExportDone done = writeIcsExport(gSchedules, request, platform::clock().now());
    const ExportReport report = exportReport(done, request);
    platform::MsgBox(report.text, platform::MsgButtons::Ok,
                     report.error ? platform::MsgIcon::Critical : platform::MsgIcon::Information,
                     windowTitle());
    // The report is shown on every outcome. True comes back only for the Written status, so only
    // then does the click handler close the window.
    return done.ok();
}

} // namespace rupa
