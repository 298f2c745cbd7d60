#pragma once
// frmDialog: one modal dialog with three faces, a file chooser, a colour
// chooser and a font chooser. Each "get" shows its face, waits for OK or
// Cancel while the rest of the program takes no input, and returns the answer.
// The begin…/…Answer pairs are the same steps without the wait, for callers
// that drive the dialog themselves.
#include <QDialog>
#include <QFont>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace rupa {

class frmDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmDialog(QWidget* parent = nullptr);

    // File face.
    void setPattern(const QString& pattern);
    QString Path(); // the chosen file's full path, empty for Cancel
    void beginPath();
    QString pathAnswer() const;
    void showFolder(const QString& folder); // false paths leave the lists as they were
    QString folder() const { return folder_; }

    // Colour face (0x00BBGGRR; negative values are system colours).
    void setColor(qint32 start);
    qint32 Color(); // the sample's colour for OK, the starting value exactly for Cancel
    void beginColor();
    qint32 colorAnswer() const;
    // The eyedropper's pick: the sample and the bars take it.
    void applyPickedColor(qint32 color);

    // Font face.
    void SetFont(const QFont& start);
    QFont GetFont(); // the sample's font for OK, the starting font for Cancel
    void beginFont();
    QFont fontAnswer() const;

    int answer = 0; // 0 waiting, 1 OK, 2 Cancel

    QFrame* fmeFileOpen = nullptr;
    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    QFrame* fmeColor = nullptr;
    std::array<QLabel*, 16> lblColorCell{};
    QLabel* lblColor = nullptr;
    std::array<QScrollBar*, 3> hsbColor{};
    std::array<QLineEdit*, 3> txtColor{};
    QPushButton* cmdSpoit = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;

    QFrame* fmeFont = nullptr;
    QListWidget* lstFont = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkItalic = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* lblFontTest = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Face { File, Color, Font };
    void buildFileFace();
    void buildColorFace();
    void buildFontFace();
    void showFace(Face face, const QString& caption);
    void waitForAnswer();
    void fileClicked();
    void networkPath();
    void barMoved(int i);
    void numberEdited(int i);
    void cellClicked(int k);
    void setBars(int r, int g, int b);
    void sizeChanged(const QString& text, bool showActual);
    void centreSample();
    qint32 sampleColor() const;

    Face face_ = Face::File;
    QString pattern_ = QStringLiteral("*");
    QString folder_;
    qint32 startColor_ = 0;
    QFont startFont_;
    QFont sampleFont_;
};

// One dialog per use: made, asked, and gone again.
QString chooseFileWithDialog(const QString& pattern, QWidget* parent = nullptr);
qint32 chooseColorWithDialog(qint32 start, QWidget* parent = nullptr);
QFont chooseFontWithDialog(const QFont& start, QWidget* parent = nullptr);

} // namespace rupa
