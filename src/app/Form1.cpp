#include "Form1.h"

#include "CaptionProgressBar.h"
#include "FileListView.h"
#include "filelist/ClearList.h"
#include "filelist/DropAdder.h"
#include "filelist/OpenDialogAdder.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace flintvale {

namespace {

constexpr int TwipsPerPixel = 15;

int pixels(int twips) {
    return qRound(static_cast<double>(twips) / TwipsPerPixel);
}

template <typename Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
    return control;
}

QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QPushButton* button(QWidget* parent, const QString& caption) {
    auto* control = new QPushButton(caption, parent);
    control->setFont(arialBold(11.25));
    QPalette palette = control->palette();
    palette.setColor(QPalette::Button, Qt::white);
    control->setPalette(palette);
    return control;
}

const QString ListTip = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
    "of window to reveal full names.");

} // namespace

Form1::Form1(Dialogs& dialogs, SettingsStore& settings, QString applicationFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , m_dialogs(dialogs)
    , m_settings(settings)
    , m_applicationFolder(std::move(applicationFolder)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Flintvale"));
    setFixedSize(pixels(8040), pixels(8415));
    setFont(arialBold(9));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    createControls();
    arrangeTabOrder();
    m_folderAdder = std::make_unique<FolderAdder>(m_dialogs, m_settings, *this, *ListView1);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Form1::~Form1() {
    if (isBusy())
        QApplication::restoreOverrideCursor();
}

void Form1::createControls() {
    ListView1 = place(new FileListView(*this, m_applicationFolder, this), "ListView1", 120, 120,
                      7800, 2535);
    ListView1->setHeaderLabels({QStringLiteral("PDF File(s)")});
    ListView1->header()->resizeSection(0, pixels(7000));
    ListView1->setToolTip(ListTip);
    ListView1->setDropHandler([this](const QStringList& paths) { ListView1_OLEDragDrop(paths); });

    PushButton3 =
        place(button(this, QStringLiteral("Add PDF File(s)")), "PushButton3", 120, 2750, 3840, 405);
    PushButton4 = place(button(this, QStringLiteral("Add All PDF File(s) In Folder")),
                        "PushButton4", 4080, 2750, 3840, 405);
    PushButton6 =
        place(button(this, QStringLiteral("Clear List")), "PushButton6", 120, 3260, 3840, 405);
    PushButton7 = place(button(this, QStringLiteral("Load Sample/Example Files")), "PushButton7",
                        4080, 3260, 3840, 405);

    Frame1 = place(new QGroupBox(QStringLiteral("Many To One vs. One To One"), this), "Frame1", 120,
                   3720, 7800, 1080);
    Option1 =
        place(new QRadioButton(
                  QStringLiteral("Convert all PDF files to one SWF file (many to one)"), Frame1),
              "Option1", 240, 300, 6375, 255);
    Option2 =
        place(new QRadioButton(QStringLiteral("Convert each PDF file into a SWF file (one to one)"),
                               Frame1),
              "Option2", 240, 650, 5415, 270);
    Option1->setChecked(true);

    PushButton1 = place(
        button(this, QStringLiteral("Download \"Flash Movie Player\" To View SWF File Results")),
        "PushButton1", 120, 6810, 7785, 390);
    ProgressBar1 = place(new CaptionProgressBar(this), "ProgressBar1", 120, 7845, 7800, 405);
    ProgressBar1->setFocusPolicy(Qt::NoFocus);
    ProgressBar1->setFont(arialBold(11.25));
    PushButton5 = place(button(this, QStringLiteral("Start Converting")), "PushButton5", 120, 7320,
                        7800, 405);

    Frame3 =
        place(new QGroupBox(QStringLiteral("Save Option"), this), "Frame3", 120, 4860, 7800, 1815);
    Frame4 = place(new QGroupBox(Frame3), "Frame4", 480, 510, 6840, 810);
    Text2 = place(new QLineEdit(Frame4), "Text2", 240, 300, 5670, 345);
    PushButton2 = place(button(Frame4, QStringLiteral("...")), "PushButton2", 6000, 270, 600, 345);
    Option3 = place(new QRadioButton(QStringLiteral("Save results to this folder:"), Frame3),
                    "Option3", 240, 300, 3615, 255);
    Option4 =
        place(new QRadioButton(QStringLiteral("Save results in folder of original file"), Frame3),
              "Option4", 240, 1410, 3615, 255);
    Option3->setChecked(true);

    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
}

void Form1::arrangeTabOrder() {
    const QList<QWidget*> order{ListView1,   PushButton3, PushButton4, PushButton6, PushButton7,
                                Option1,     Option2,     PushButton1, PushButton5, Text2,
                                PushButton2, Option3,     Option4};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

FileList& Form1::fileList() {
    return *ListView1;
}

ProgressIndicator& Form1::progressBar() {
    return *ProgressBar1;
}

// The hourglass shows over the whole window, whatever pointer a control has of its own.
void Form1::setPointer(int value) {
    const bool wasBusy = isBusy();
    m_pointer = value;
    if (isBusy() && !wasBusy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!isBusy() && wasBusy)
        QApplication::restoreOverrideCursor();

    if (value == Arrow)
        setCursor(Qt::ArrowCursor);
    else if (value == Custom && m_customPointer)
        setCursor(*m_customPointer);
    else
        unsetCursor();
}

void Form1::setCustomPointer(const QCursor& cursor) {
    m_customPointer = cursor;
    if (m_pointer == Custom)
        setCursor(cursor);
}

void Form1::PushButton3_Click() {
    AddFilesThroughOpenDialog(m_dialogs, *ListView1);
}

void Form1::PushButton4_Click() {
    m_folderAdder->run();
}

void Form1::PushButton6_Click() {
    ClearListUnlessBusy(*ListView1, *this, m_dialogs);
}

void Form1::ListView1_OLEDragDrop(const QStringList& paths) {
    AddDroppedPaths(paths, *ListView1, m_dialogs);
}

} // namespace flintvale
