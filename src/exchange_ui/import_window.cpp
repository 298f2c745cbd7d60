/*
 * A single, non-modal dialog imports an .ics file into one schedule data type. The file is read
 * and planned again whenever the path is committed or browsed to, or the target type changes. The
 * result is kept in read_ and shown as preview text, and the import button is enabled only when
 * that preview allows filing. importNow reads the file again, checks that the record count still
 * matches what was shown, asks for confirmation, files through fileIcsImport, and then notifies
 * the rest of the program through the schedulesChanged hook. One instance is held in a QPointer
 * and deleted on close.
 */
#include "exchange_ui/import_window.h"

#include "app/form_position_window.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "exchange_ui/exchange_texts.h"
#include "platform/clock.h"
#include "platform/helper_window.h"
#include "platform/message_box.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace rupa {

namespace {
// The one live import window, which becomes null after the dialog deletes itself on close.
QPointer<frmIcsImport> gImport;
} // namespace

frmIcsImport* frmIcsImport::instance() {
    return gImport;
}

frmIcsImport* frmIcsImport::open(const QIcon& icon) {
    if (!gImport)
        gImport = new frmIcsImport;
    if (!icon.isNull())
        gImport->setWindowIcon(icon);
    gImport->show();
    gImport->raise();
    gImport->activateWindow();
    return gImport;
}

frmIcsImport::frmIcsImport() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmIcsImport"));
    setWindowTitle(QStringLiteral("予定を取り込む"));
    setAttribute(Qt::WA_DeleteOnClose);
    platform::keepOffTaskBar(this);

    txtFile = new QLineEdit(this);
    txtFile->setAccessibleName(QStringLiteral("取り込むファイル"));
    cmdBrowse = new QPushButton(QStringLiteral("参照…"), this);
    cmdBrowse->setAccessibleName(QStringLiteral("取り込むファイルを選ぶ"));
    cmbType = new QComboBox(this);
    cmbType->setAccessibleName(QStringLiteral("取り込み先のデータの種類"));
    // If the list ends up empty, preview never enables the import button, because it also requires
    // a non-empty list.
    for (const QString& name : scheduleTypeNames(gSchedules)) {
        // The national holidays are kept by the program itself.
        if (name != kHolidayDataName)
            cmbType->addItem(name, name);
    }
    txtPreview = new QPlainTextEdit(this);
    txtPreview->setReadOnly(true);
    txtPreview->setAccessibleName(QStringLiteral("取り込む内容"));
    txtPreview->setPlaceholderText(QStringLiteral("取り込む .ics ファイルを選んでください。"));

    auto* file = new QHBoxLayout;
    file->addWidget(txtFile, 1);
    file->addWidget(cmdBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ファイル"), file);
    form->addRow(QStringLiteral("取り込み先"), cmbType);

    cmdOK = new QPushButton(QStringLiteral("取り込む"), this);
    cmdOK->setAccessibleName(QStringLiteral("取り込む"));
    // The button stays disabled until a preview shows a file that can be filed.
    cmdOK->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("閉じる"), this);
    cmdCancel->setAccessibleName(QStringLiteral("閉じる"));
    // Enter in the file field shows what the file holds; only a press of the
    // button files it.
    for (QPushButton* b : {cmdBrowse, cmdOK, cmdCancel})
        b->setAutoDefault(false);
    // Not a button box: it would make 取り込む the default button of the window.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(txtPreview, 1);
    layout->addLayout(buttons);
    resize(540, 360);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { browse(); });
    // editingFinished fires on Enter or on loss of focus, so leaving the field after typing a path
    // reads that path.
    connect(txtFile, &QLineEdit::editingFinished, this, [this] { preview(); });
    // Changing the target type reads the file again, because the preview text depends on the type
    // name.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { preview(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (importNow())
            close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    LoadFormPosition(*this);
}

frmIcsImport::~frmIcsImport() {
    // The list empties and the field loses the focus as they are destroyed:
    // neither is the user's doing.
    disconnect(cmbType, nullptr, this, nullptr);
    disconnect(txtFile, nullptr, this, nullptr);
}

void frmIcsImport::closeEvent(QCloseEvent* event) {
    SaveFormPosition(*this);
    QDialog::closeEvent(event);
}

void frmIcsImport::browse() {
    // The file dialog starts in the home folder when the field is empty. Cancelling leaves the
    // field and the previous preview untouched.
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("取り込むファイル"),
                                     txtFile->text().isEmpty() ? QDir::homePath() : txtFile->text(),
                                     QStringLiteral("iCalendar (*.ics);;すべてのファイル (*)"));
    if (chosen.isEmpty())
        return;
    txtFile->setText(chosen);
    preview();
}

// An empty path resets read_ to a default IcsImportRead, so a later importNow finds no records to
// file.
void frmIcsImport::preview() {
    const QString path = txtFile->text().trimmed();
    if (path.isEmpty()) {
        read_ = IcsImportRead{};
        txtPreview->clear();
        cmdOK->setEnabled(false);
        return;
    }
    // Today's date from the program clock sets the import horizon used while planning.
    read_ = readIcsImport(path, platform::clock().today());
    const ImportPreview p = importPreview(read_, cmbType->currentText());
    // CRLF is turned into LF for the plain-text view, while the report texts keep CRLF for message
    // boxes.
    txtPreview->setPlainText(QString(p.text()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Both conditions are needed: the preview must allow filing, and there must be at least one
    // target type to file into.
    cmdOK->setEnabled(p.canFile && cmbType->count() > 0);
}

bool frmIcsImport::importNow() {
    const QString typeName = cmbType->currentData().toString();
    // This is the record count the user last saw. After the re-read, a different count makes the
    // method return false without asking. Example: 12 were shown, the file now yields 13, the
    // preview updates to 13 and the user must press the button again.
    const std::size_t shown = read_.plan.records.size();
    // The file is read again: what is filed is what the user has just seen.
    preview();
    const ImportPreview p = importPreview(read_, typeName);
    if (!p.canFile || read_.plan.records.size() != shown)
        return false;
    if (platform::MsgBox(p.question, platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                         windowTitle()) != platform::MsgResult::Yes)
        return false;
    // fileIcsImport makes a backup generation first and files all the records or none of them.
    const IcsFiled filed = fileIcsImport(gSchedules, typeName, read_.plan);
    const ImportReport report = importReport(filed, typeName, read_.path);
    // The hook fires only for Filed. Nothing writes no record, so there is no change to announce.
    if (filed.status == IcsFiled::Status::Filed && exchangeHooks().schedulesChanged)
        exchangeHooks().schedulesChanged();
    platform::MsgBox(report.text, platform::MsgButtons::Ok,
                     report.error ? platform::MsgIcon::Critical : platform::MsgIcon::Information,
                     windowTitle());
    // The window closes only when records were written. A plan holding nothing keeps it open.
    return filed.status == IcsFiled::Status::Filed;
}

} // namespace rupa
