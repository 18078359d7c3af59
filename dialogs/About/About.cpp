#include "dialogs/About/About.h"

#include "platform/core/HandlerGuard.h"
#include "platform/widgets/Bitmaps.h"
#include "platform/widgets/Fonts.h"
#include "ui_AboutForm.h"

#include <QEvent>

namespace {

// A label sized to its text (advance width by line height), drawn from its
// top-left corner.
void AutoSize(QLabel* label)
{
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QFontMetrics metrics(label->font());
    label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
}

void CentreHorizontally(QLabel* label, int top)
{
    label->move((label->parentWidget()->width() - label->width()) / 2, top);
}

} // namespace

TAboutForm::TAboutForm(QWidget* owner) : TForm(owner), ui(std::make_unique<Ui::AboutForm>())
{
    // The banner starts while the layout is read, from its right edge.
    ui->setupUi(this);

    // Dialog border without title-bar buttons or system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetClientSize(300, 285);
    SetPosition(poScreenCenter);

    // A .ui font has no pixel sizes; the layout's heights are in pixels.
    setFont(ArialFont(13));
    ui->Label6->setFont(ArialFont(32, true));
    ui->Label7->setFont(ArialFont(16, true));
    for (QLabel* l :
         {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label7})
        AutoSize(l);
    CentreHorizontally(ui->Label6, 2);
    const int tops[] = {10, 28, 46, 64, 82};
    QLabel* const makers[] = {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5};
    for (int i = 0; i < 5; ++i) {
        makers[i]->resize(makers[i]->width(), 16);
        CentreHorizontally(makers[i], tops[i]);
    }

    ui->BOK->setIcon(GlyphIcon(LoadBitmap(QStringLiteral("GLYPH_OK"))));
    SetButtonKind(ui->BOK, mrOk);
    SetDefaultButton(ui->BOK);
    OnClick(ui->BOK, [this] { BOKClick(); });
    ui->BOK->installEventFilter(this);
    ui->BOK->setFocus();
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::BOKClick()
{
    close();
}

void TAboutForm::BOKMouseDown()
{
    ui->LED1->SetLEDFarbe(TLED::Weiss);
    ui->LED2->SetLEDFarbe(TLED::Weiss);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse down and mouse up alike, any button; the button still gets the
    // event.
    if (watched == ui->BOK) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            Guarded([this] { BOKMouseDown(); });
            break;
        default:
            break;
        }
    }
    return TForm::eventFilter(watched, event);
}

void ShowAboutBox(QWidget* parent)
{
    TAboutForm box(parent);
    box.ShowModal();
}
