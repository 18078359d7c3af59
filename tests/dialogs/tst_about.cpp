/*
 * Checks the about box from its exact layout to the ways it reacts and closes. The forms are
 * driven with simulated mouse and key events. Tests that enter the modal loop queue their input
 * with WhenModal first, because the call that opens the box does not return until it is closed.
 * The two lamps serve as a trace of mouse events on OK: grey before, white after. They are judged
 * by their properties and by their painted pixels.
 */
#include "dialogs/About/About.h"
#include "support/LedTables.h"
#include "support/WhenModal.h"
#include "ui_AboutForm.h"

#include <QApplication>
#include <QtTest>

namespace {

// What the lamp's bitmap area shows, compared with the tables.
bool LampShows(TLED* lamp, const char* bitmap)
{
    // QImage's comparison also requires equal pixel formats, so the grab is brought to RGB32
    // first.
    const QImage img = lamp->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A lamp is 17 x 17, so leaving out one pixel on each side gives the 15 x 15 picture.
    return img.copy(1, 1, 15, 15) ==
           LedTables::Expected(LedTables::Body(QString::fromLatin1(bitmap)));
}

// Asks for the property and the picture of both lamps, so a lamp whose stored colour and painted
// colour disagree fails.
bool GreyAndLit(const TAboutForm& f)
{
    const Ui::AboutForm* ui = f.Controls();
    return ui->LED1->LEDFarbe() == TLED::Grau && ui->LED2->LEDFarbe() == TLED::Grau &&
           ui->LED1->LEDEinAus() == TLED::Ein && ui->LED2->LEDEinAus() == TLED::Ein &&
           LampShows(ui->LED1, "LED_GRAU") && LampShows(ui->LED2, "LED_GRAU");
}

// Ein is still required here: a mouse event changes the colour and must not put the lamp out.
bool WhiteAndLit(const TAboutForm& f)
{
    const Ui::AboutForm* ui = f.Controls();
    return ui->LED1->LEDFarbe() == TLED::Weiss && ui->LED2->LEDFarbe() == TLED::Weiss &&
           ui->LED1->LEDEinAus() == TLED::Ein && ui->LED2->LEDEinAus() == TLED::Ein &&
           LampShows(ui->LED1, "LED_WEISS") && LampShows(ui->LED2, "LED_WEISS");
}

// Must run inside the modal loop. The key goes to the control with the focus, or to the window
// itself if none has it. A failed QVERIFY leaves just this helper, not the test that called it.
void PressEnter()
{
    QWidget* modal = QApplication::activeModalWidget();
    QVERIFY(modal);
    QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
    QTest::keyClick(target, Qt::Key_Return);
}

} // namespace

class TstAbout : public QObject
{
    Q_OBJECT
private slots:
    void layout()
    {
        TAboutForm f;
        Ui::AboutForm* ui = f.Controls();
        QCOMPARE(f.objectName(), QStringLiteral("AboutForm"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Lumeno Info"));
        QCOMPARE(f.size(), QSize(300, 285));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(f.minimumSize(), f.maximumSize());
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
        QCOMPARE(f.font().family(), QStringLiteral("Arial"));
        QCOMPARE(f.font().pixelSize(), 13);
        QVERIFY(!f.font().bold());

        QCOMPARE(ui->Panel1->geometry(), QRect(20, 10, 260, 60));
        QCOMPARE(ui->Panel2->geometry(), QRect(20, 80, 260, 110));
        QCOMPARE(ui->LED1->parentWidget(), ui->Panel1);
        QCOMPARE(ui->LED1->geometry(), QRect(15, 22, 17, 17));
        QCOMPARE(ui->LED2->geometry(), QRect(228, 22, 17, 17));
        QVERIFY(GreyAndLit(f));

        // Labels sized to their text; the product line centred at the top.
        QCOMPARE(ui->Label6->text(), QStringLiteral("Sagotron"));
        QCOMPARE(ui->Label6->font().pixelSize(), 32);
        QVERIFY(ui->Label6->font().bold());
        const QFontMetrics m6(ui->Label6->font());
        QCOMPARE(ui->Label6->size(), QSize(m6.horizontalAdvance(ui->Label6->text()), m6.height()));
        QCOMPARE(ui->Label6->y(), 2);
        // Zero when exactly centred. An odd remainder cannot be split: a width of 101 gives x =
        // 79, and 158 + 101 - 260 = -1, which still passes.
        QVERIFY(qAbs(2 * ui->Label6->x() + ui->Label6->width() - 260) <= 1);
        QCOMPARE(ui->Label7->text(), QStringLiteral("Ansagen-Extender V1.0"));
        QCOMPARE(ui->Label7->font().pixelSize(), 16);
        QVERIFY(ui->Label7->font().bold());
        const QFontMetrics m7(ui->Label7->font());
        QCOMPARE(ui->Label7->geometry(),
                 QRect(40, 38, m7.horizontalAdvance(ui->Label7->text()), m7.height()));

        const QList<QLabel*> makers = {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5};
        for (int i = 0; i < 5; ++i) {
            QLabel* l = makers[i];
            QCOMPARE(l->parentWidget(), ui->Panel2);
            QVERIFY(!l->text().isEmpty());
            // The tops are 10, 28, 46, 64 and 82, so the last label ends at 98 inside the panel's
            // 110.
            QCOMPARE(l->y(), 10 + 18 * i);
            QCOMPARE(l->height(), 16);
            QCOMPARE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text()));
            QVERIFY(qAbs(2 * l->x() + l->width() - 260) <= 1);
            QCOMPARE(l->font().pixelSize(), 13);
        }

        THSmoothScroll* s = ui->HSmoothScroll1;
        QCOMPARE(s->geometry(), QRect(20, 200, 260, 33));
        QVERIFY(s->Running());
        QCOMPARE(s->TextDelta(), 2);
        // Running, yet still at the right edge: timer events need an event loop, and none has run
        // since the form was made.
        QCOMPARE(int(s->TextX()), 260);
        QCOMPARE(s->font().family(), QStringLiteral("Arial"));
        QCOMPARE(s->font().pixelSize(), 13);
        QVERIFY(!s->ScrollText().isEmpty());
        QVERIFY(!s->OnEndReached);
        QCOMPARE(s->BevelOuter(), TSmoothScrollBase::bvRaised);
        QCOMPARE(s->BevelInner(), TSmoothScrollBase::bvNone);

        QCOMPARE(ui->BOK->geometry(), QRect(20, 240, 90, 35));
        QCOMPARE(ui->BOK->text(), QStringLiteral("OK"));
        QVERIFY(ui->BOK->isDefault());
        QCOMPARE(f.DefaultButton(), ui->BOK);
        QVERIFY(!ui->BOK->icon().isNull());
        QCOMPARE(ui->BOK->iconSize(), QSize(18, 18));

        // OK is the only control that takes the focus, and has it.
        for (QWidget* w : f.findChildren<QWidget*>())
            if (w != ui->BOK)
                QVERIFY2(w->focusPolicy() == Qt::NoFocus, qPrintable(w->objectName()));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Activation reaches the window some time after it is shown, so the focus is polled for.
        QTRY_COMPARE(QApplication::focusWidget(), ui->BOK);
    }

    void lampsTurnWhite_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("press");
        QTest::addColumn<QPoint>("releaseAt"); // a null point: no release
        QTest::newRow("left press") << int(Qt::LeftButton) << true << QPoint();
        QTest::newRow("right press") << int(Qt::RightButton) << true << QPoint();
        QTest::newRow("right click") << int(Qt::RightButton) << true << QPoint(40, 15);
        QTest::newRow("release only") << int(Qt::LeftButton) << false << QPoint(40, 15);
        // A left release outside the button is no click, so the box has to stay open although both
        // events arrived.
        QTest::newRow("released outside") << int(Qt::LeftButton) << true << QPoint(-30, -30);
    }

    // Mouse down and up on OK turn both lamps white (still lit); only a
    // left click closes.
    void lampsTurnWhite()
    {
        QFETCH(int, button);
        QFETCH(bool, press);
        QFETCH(QPoint, releaseAt);
        TAboutForm f;
        Ui::AboutForm* ui = f.Controls();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(GreyAndLit(f));
        if (press)
            QTest::mousePress(ui->BOK, Qt::MouseButton(button), {}, QPoint(40, 15));
        if (!releaseAt.isNull())
            QTest::mouseRelease(ui->BOK, Qt::MouseButton(button), {}, releaseAt);
        QVERIFY(WhiteAndLit(f));
        QCOMPARE(f.ModalResult(), int(mrNone));
        QVERIFY(f.isVisible());
    }

    void clickCloses()
    {
        TAboutForm f;
        Ui::AboutForm* ui = f.Controls();
        // Queued before ShowModal, which blocks; the references stay valid since f outlives the
        // loop.
        WhenModal([&] { QTest::mouseClick(ui->BOK, Qt::LeftButton); });
        QCOMPARE(f.ShowModal(), int(mrOk));
        QVERIFY(WhiteAndLit(f));
        QVERIFY(!f.isVisible());
    }

    // Enter closes without any mouse event: the lamps stay grey. A second
    // box starts afresh: grey, the text at the right edge.
    void enterThenSecondOpening()
    {
        {
            TAboutForm f;
            Ui::AboutForm* ui = f.Controls();
            // Carried out of the lambda and checked after ShowModal. A QVERIFY inside would leave
            // the lambda before Enter is pressed and the box would stay open. With steps of 2, x
            // falls from 260 to 248 at the sixth tick, the first below 250.
            bool moved = false;
            WhenModal([&] {
                // The banner runs in the modal loop.
                moved = QTest::qWaitFor([&] { return ui->HSmoothScroll1->TextX() < 250; });
                PressEnter();
            });
            QCOMPARE(f.ShowModal(), int(mrOk));
            QVERIFY(moved);
            QVERIFY(GreyAndLit(f));
        }
        TAboutForm g;
        QVERIFY(GreyAndLit(g));
        THSmoothScroll* s = g.Controls()->HSmoothScroll1;
        QCOMPARE(int(s->TextX()), 260);
        // Grabbing paints the banner, which also sets TextY for the check below: a banner just
        // started has TextY at its height, and painting centres it. The loops leave out the bevel,
        // one pixel wide on each side of 260 x 33.
        const QImage img = s->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Out of sight: the text area shows only the colour.
        for (int y = 1; y < 32; ++y)
            for (int x = 1; x < 259; ++x)
                QCOMPARE(img.pixel(x, y), s->Color().rgb());
        QCOMPARE(int(s->TextY()), (33 - QFontMetrics(s->font()).height()) / 2);
        s->Tick();
        QCOMPARE(int(s->TextX()), 258);
    }

    // The main window's command: the box is modal, and gone afterwards.
    void showAboutBox()
    {
        QWidget owner;
        bool seen = false;
        WhenModal([&] {
            auto* box = qobject_cast<TAboutForm*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            PressEnter();
        });
        ShowAboutBox(&owner);
        QVERIFY(seen);
        // Looks for a leftover box both as a child of the owner and, below, among the top-level
        // windows, where one without a parent would show.
        QVERIFY(owner.findChildren<TAboutForm*>().isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TAboutForm*>(w));
    }
};

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
