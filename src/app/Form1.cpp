/*
 * Builds the main window by hand, placing each control from twip coordinates. It wires the
 * controls' events to helper objects that do the work: adding files and folders, loading samples,
 * the save and merge options, and the conversion run. The window also serves as the WindowPointer
 * and the MainWindow those helpers call back through, so they are created only after every control
 * exists. Closing is tied to the run. While one is under way the close is refused, and the run is
 * stopped with m_closeAfterRun set. The unload action then runs once the start button's run call
 * returns.
 */
#include "Form1.h"

#include "Appearance.h"
#include "ApplicationIcon.h"
#include "CaptionProgressBar.h"
#include "FileListView.h"
#include "HoverFeedback.h"
#include "PlayerLink.h"
#include "Shutdown.h"
#include "filelist/ClearList.h"
#include "filelist/DropAdder.h"
#include "filelist/ListFiles.h"
#include "filelist/OpenDialogAdder.h"
#include "platform/DesktopFolder.h"
#include "support/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <utility>

namespace flintvale {

namespace {

// Layout figures are in twips. At 15 per pixel, the window's 8040-twip width becomes 536 pixels.
constexpr int TwipsPerPixel = 15;

const QString StartCaption = QStringLiteral("Start Converting");
const QString StopCaption = QStringLiteral("Stop Converting");
const QString CloseQuestion =
    QStringLiteral("A conversion is under way. Stop it and close Flintvale?");

// Rounds to the nearest pixel, so 405 twips is 27 and 255 is 17.
int pixels(int twips) {
    return qRound(static_cast<double>(twips) / TwipsPerPixel);
}

// Geometry is relative to the parent, so controls inside a frame count from the frame's corner
// rather than the window's.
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

// ApplySkin does not repaint push buttons, so this white Button colour survives a skin's face
// colour.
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

// The flags give a title bar, system menu, minimise and close but no maximise; together with
// setFixedSize below, the window cannot be resized.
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
    // Without autofill the white Window colour would not paint. ApplySkin, if a skin exists, later
    // replaces it with the face colour.
    setAutoFillBackground(true);

    // The helpers built next are handed this window, whose accessors return the controls, so every
    // control is created first.
    createControls();
    arrangeTabOrder();
    m_folderAdder = std::make_unique<FolderAdder>(m_dialogs, m_settings, *this, m_fileList, m_pump);
    m_samples = std::make_unique<SampleFiles>(m_settings, m_dialogs, m_applicationFolder,
                                              &ListFiles, m_pump);
    m_options = std::make_unique<ConversionOptions>(*this, m_settings);
    // The standard setup has the application folder filled in and is moved into the run.
    ConversionSetup setup = ConversionSetup::standard();
    setup.applicationFolder = m_applicationFolder;
    m_conversion = std::make_unique<ConversionRun>(*this, m_pump, std::move(setup));
    // The run reports its start and end, and the one button switches caption so it can also stop
    // the run.
    m_conversion->setUnderWayHandler(
        [this](bool underWay) { PushButton5->setText(underWay ? StopCaption : StartCaption); });
    // Escape asks the run to stop, as the start button does during a run.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_conversion->stop(); });
    // m_unload is called from closeEvent, endOnRequest and PushButton5_Click, the three places the
    // window finishes.
    m_unload = [] {
        EndProcessNow();
    };
    // Handlers and hover are attached last, once every control and helper they refer to exists.
    connectHandlers();
    arrangeHover();

    // The window is centred on the primary screen's available area; with no screen it keeps the
    // position Qt chose.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Form1::~Form1() {
    // setPointer pushed one override cursor when the hourglass began, so a window destroyed while
    // busy pops it here.
    if (m_pointer == Hourglass)
        QApplication::restoreOverrideCursor();
}

void Form1::createControls() {
    // The list view gets this window as its WindowPointer so it can tell when work is under way.
    ListView1 = place(new FileListView(m_fileList, *this, m_applicationFolder, this), "ListView1",
                      120, 120, 7800, 2535);
    m_fileList.setHeader(QStringLiteral("PDF File(s)"));
    // Column 0 is 7000 twips, which is 467 pixels of the list's 520.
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
    // Option1 and Option3 are checked before the handlers are connected, so these defaults never
    // reach optionClicked. Radio buttons are exclusive only among siblings, so Frame1's pair and
    // Frame3's pair are independent.
    Option1->setChecked(true);

    PushButton1 = place(
        button(this, QStringLiteral("Download \"Flash Movie Player\" To View SWF File Results")),
        "PushButton1", 120, 6810, 7785, 390);
    ProgressBar1 = place(new CaptionProgressBar(this), "ProgressBar1", 120, 7845, 7800, 405);
    ProgressBar1->setFocusPolicy(Qt::NoFocus);
    ProgressBar1->setFont(arialBold(11.25));
    PushButton5 = place(button(this, StartCaption), "PushButton5", 120, 7320, 7800, 405);

    Frame3 =
        place(new QGroupBox(QStringLiteral("Save Option"), this), "Frame3", 120, 4860, 7800, 1815);
    // Frame4 groups the folder box and its browse button, so setFrame4Enabled switches both at
    // once. It spans 510–1320 twips, between Option3 at 300 and Option4 at 1410.
    Frame4 = place(new QGroupBox(Frame3), "Frame4", 480, 510, 6840, 810);
    Text2 = place(new QLineEdit(Frame4), "Text2", 240, 300, 5670, 345);
    PushButton2 = place(button(Frame4, QStringLiteral("...")), "PushButton2", 6000, 270, 600, 345);
    Option3 = place(new QRadioButton(QStringLiteral("Save results to this folder:"), Frame3),
                    "Option3", 240, 300, 3615, 255);
    Option4 =
        place(new QRadioButton(QStringLiteral("Save results in folder of original file"), Frame3),
              "Option4", 240, 1410, 3615, 255);
    Option3->setChecked(true);
}

void Form1::connectHandlers() {
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    // textChanged fires for setText2 as well as for typing, so text the program writes also
    // reaches text2Changed.
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    // A button turned on, by a click or the keyboard, is that button's click; the program's
    // own settings of the buttons are made with signals blocked.
    for (const Option option :
         {MainWindow::Option1, MainWindow::Option2, MainWindow::Option3, MainWindow::Option4})
        connect(optionButton(option), &QRadioButton::toggled, this, [this, option](bool on) {
            // toggled fires for the button turned off as well as the one turned on. Only the one
            // turned on counts, so each click is reported once.
            if (on)
                optionClicked(option);
        });
}

void Form1::arrangeHover() {
    m_hover = new HoverFeedback(*this, this);
    for (QWidget* each : {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5,
                          PushButton6, PushButton7})
        m_hover->addButton(each);
    // ListView1 is in none of the three groups because its own mouseMoveEvent resets the pointer.
    for (QWidget* each :
         std::initializer_list<QWidget*>{this, Frame1, Frame3, Frame4, Option1, Option2, Text2})
        m_hover->addSurface(each);
    for (QWidget* each : std::initializer_list<QWidget*>{Option3, Option4, ProgressBar1})
        m_hover->addQuiet(each);
}

void Form1::arrangeTabOrder() {
    const QList<QWidget*> order{ListView1,   PushButton3, PushButton4, PushButton6, PushButton7,
                                Option1,     Option2,     PushButton1, PushButton5, Text2,
                                PushButton2, Option3,     Option4};
    // Links each control to the next: 13 controls give 12 links, running from the list through the
    // buttons and options to the save controls.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Form1::Form_Load(RandomSource random, std::function<QString()> desktopFolder) {
    // A null lookup means the platform's desktop folder.
    if (!desktopFolder)
        desktopFolder = &platform::DesktopFolder;
    LoadMainWindow(*this, {m_dialogs, m_settings, *m_samples, m_applicationFolder,
                           std::move(random), std::move(desktopFolder)});
}

// Every choice was stored when it was made, so nothing is lost by ending at once. A run under
// way is not left running: closing asks whether to stop it, and the window closes when it has
// ended. "No" leaves both the run and the window as they are.
void Form1::closeEvent(QCloseEvent* event) {
    // With no run under way, the close goes ahead and the unload runs straight away.
    if (!converting()) {
        event->accept();
        m_unload();
        return;
    }
    // In this branch the close is always refused; the window goes later through m_unload.
    event->ignore();
    // If a stop has already been asked for, or the question is already showing when a second close
    // arrives, nothing more is done.
    if (m_closeAfterRun || m_askingToClose)
        return;
    m_askingToClose = true;
    const bool stopAndClose = m_dialogs.question(CloseQuestion);
    m_askingToClose = false;
    if (!stopAndClose)
        return;
    // The run may have ended while the question was open, so converting is checked again after the
    // answer.
    if (!converting())
        return m_unload();
    // The flag is set before stopping. The PushButton5_Click that started the run checks it when
    // its run call returns, then unloads.
    m_closeAfterRun = true;
    m_conversion->stop();
}

void Form1::endOnRequest() {
    if (!converting())
        return m_unload();
    // This is the same hand-off as closeEvent, but without asking first.
    m_closeAfterRun = true;
    m_conversion->stop(true);
}

// 1, 2 and 3 select the first three buttons; every other value gives Option4.
QRadioButton* Form1::optionButton(int option) const {
    switch (option) {
    case 1:
        return Option1;
    case 2:
        return Option2;
    case 3:
        return Option3;
    default:
        return Option4;
    }
}

bool Form1::optionValue(Option option) const {
    return optionButton(option)->isChecked();
}

QString Form1::text2() const {
    return Text2->text();
}

void Form1::setText2(const QString& text) {
    Text2->setText(text);
}

void Form1::setFrame4Enabled(bool enabled) {
    Frame4->setEnabled(enabled);
}

ProgressIndicator& Form1::progressBar1() {
    return *ProgressBar1;
}

FileList& Form1::fileList() {
    return m_fileList;
}

void Form1::applySkin(const QString& applicationFolder) {
    ApplySkin(this, applicationFolder);
}

void Form1::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void Form1::setApplicationIcon() {
    setWindowIcon(ApplicationIcon());
}

void Form1::setCustomPointerImage(const QString& cursorFile) {
    setCustomPointer(LoadHandCursor(cursorFile));
}

void Form1::addListColumn(const QString& header) {
    m_fileList.setHeader(header);
}

void Form1::setListColumnWidth(int column, int twips) {
    // Callers number columns from 1 and the header from 0. For example, column 1 at 7000 twips
    // resizes section 0 to 467 pixels.
    ListView1->header()->resizeSection(column - 1, pixels(twips));
}

// A button of an exclusive pair cannot be cleared while it is the pair's only selection, so
// exclusivity is lifted for the moment it takes.
void Form1::setOptionState(Option option, bool selected) {
    QRadioButton* button = optionButton(option);
    const QSignalBlocker blocker(button);
    button->setAutoExclusive(false);
    // With exclusivity off, checking this button does not clear its partner, so callers set both
    // buttons of a pair themselves.
    button->setChecked(selected);
    button->setAutoExclusive(true);
}

void Form1::optionClicked(Option option) {
    m_options->optionClicked(option);
}

// The hourglass shows over the whole window, whatever pointer a control has of its own.
void Form1::setPointer(int value) {
    const bool wasHourglass = m_pointer == Hourglass;
    m_pointer = value;
    // The override is pushed only on entering the hourglass and popped only on leaving it.
    // Repeated calls with the same value therefore keep Qt's override stack balanced.
    if (value == Hourglass && !wasHourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (value != Hourglass && wasHourglass)
        QApplication::restoreOverrideCursor();

    // Custom with no image yet falls through to unsetCursor, as do Default and the hourglass; the
    // override covers the hourglass case.
    if (value == Arrow)
        setCursor(Qt::ArrowCursor);
    else if (value == Custom && m_customPointer)
        setCursor(*m_customPointer);
    else
        unsetCursor();
}

void Form1::setCustomPointer(const QCursor& cursor) {
    // The image is kept even while another pointer shows, and is used the next time Custom is
    // chosen.
    m_customPointer = cursor;
    if (m_pointer == Custom)
        setCursor(cursor);
}

void Form1::PushButton1_Click() {
    OpenPlayerSearch(m_dialogs);
}

void Form1::PushButton2_Click() {
    m_options->PushButton2_Click();
}

void Form1::PushButton3_Click() {
    AddFilesThroughOpenDialog(m_dialogs, m_fileList);
}

void Form1::PushButton4_Click() {
    m_folderAdder->run();
}

// While a run is under way the button stops it.
void Form1::PushButton5_Click() {
    if (converting())
        return m_conversion->stop();
    m_conversion->PushButton5_Click();
    // When the run call returns, a close asked for meanwhile is carried out. std::exchange clears
    // the flag so the close is acted on once.
    if (std::exchange(m_closeAfterRun, false))
        m_unload();
}

void Form1::PushButton6_Click() {
    ClearListUnlessBusy(m_fileList, *this, m_dialogs);
}

void Form1::PushButton7_Click() {
    m_samples->LoadSampleFilesGuarded(m_fileList);
}

void Form1::Text2_Change() {
    m_options->text2Changed();
}

void Form1::ListView1_OLEDragDrop(const QStringList& paths) {
    // Dropped paths are added through the same event pump the other long jobs use.
    AddDroppedPaths(paths, m_fileList, m_dialogs, m_pump);
}

} // namespace flintvale
