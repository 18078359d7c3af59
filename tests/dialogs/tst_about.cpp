#include "dialogs/About/About.h"
#include "support/LedTables.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QtTest>

namespace {

// What the lamp's bitmap area shows, compared with the tables.
bool LampShows(TLED* lamp, const char* bitmap)
{
    const QImage img = lamp->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return img.copy(1, 1, 15, 15) ==
           LedTables::Expected(LedTables::Body(QString::fromLatin1(bitmap)));
}

bool GreyAndLit(const TAboutForm& f)
{
    return f.LED1->LEDFarbe() == TLED::Grau && f.LED2->LEDFarbe() == TLED::Grau &&
           f.LED1->LEDEinAus() == TLED::Ein && f.LED2->LEDEinAus() == TLED::Ein &&
           LampShows(f.LED1, "LED_GRAU") && LampShows(f.LED2, "LED_GRAU");
}

bool WhiteAndLit(const TAboutForm& f)
{
    return f.LED1->LEDFarbe() == TLED::Weiss && f.LED2->LEDFarbe() == TLED::Weiss &&
           f.LED1->LEDEinAus() == TLED::Ein && f.LED2->LEDEinAus() == TLED::Ein &&
           LampShows(f.LED1, "LED_WEISS") && LampShows(f.LED2, "LED_WEISS");
}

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
        QCOMPARE(f.objectName(), QStringLiteral("AboutForm"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Lumeno Info"));
        QCOMPARE(f.size(), QSize(300, 285));
        QCOMPARE(f.minimumSize(), f.maximumSize());
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
        QCOMPARE(f.font().family(), QStringLiteral("Arial"));
        QCOMPARE(f.font().pixelSize(), 13);
        QVERIFY(!f.font().bold());

        QCOMPARE(f.Panel1->geometry(), QRect(20, 10, 260, 60));
        QCOMPARE(f.Panel2->geometry(), QRect(20, 80, 260, 110));
        QCOMPARE(f.LED1->parentWidget(), f.Panel1);
        QCOMPARE(f.LED1->geometry(), QRect(15, 22, 17, 17));
        QCOMPARE(f.LED2->geometry(), QRect(228, 22, 17, 17));
        QVERIFY(GreyAndLit(f));

        // Labels sized to their text; the product line centred at the top.
        QCOMPARE(f.Label6->text(), QStringLiteral("Sagotron"));
        QCOMPARE(f.Label6->font().pixelSize(), 32);
        QVERIFY(f.Label6->font().bold());
        const QFontMetrics m6(f.Label6->font());
        QCOMPARE(f.Label6->size(), QSize(m6.horizontalAdvance(f.Label6->text()), m6.height()));
        QCOMPARE(f.Label6->y(), 2);
        QVERIFY(qAbs(2 * f.Label6->x() + f.Label6->width() - 260) <= 1);
        QCOMPARE(f.Label7->text(), QStringLiteral("Ansagen-Extender V1.0"));
        QCOMPARE(f.Label7->font().pixelSize(), 16);
        QVERIFY(f.Label7->font().bold());
        const QFontMetrics m7(f.Label7->font());
        QCOMPARE(f.Label7->geometry(),
                 QRect(40, 38, m7.horizontalAdvance(f.Label7->text()), m7.height()));

        const QList<QLabel*> makers = {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5};
        for (int i = 0; i < 5; ++i) {
            QLabel* l = makers[i];
            QCOMPARE(l->parentWidget(), f.Panel2);
            QVERIFY(!l->text().isEmpty());
            QCOMPARE(l->y(), 10 + 18 * i);
            QCOMPARE(l->height(), 16);
            QCOMPARE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text()));
            QVERIFY(qAbs(2 * l->x() + l->width() - 260) <= 1);
            QCOMPARE(l->font().pixelSize(), 13);
        }

        THSmoothScroll* s = f.HSmoothScroll1;
        QCOMPARE(s->geometry(), QRect(20, 200, 260, 33));
        QVERIFY(s->Running());
        QCOMPARE(s->TextDelta(), 2);
        QCOMPARE(int(s->TextX()), 260);
        QCOMPARE(s->font().family(), QStringLiteral("Arial"));
        QCOMPARE(s->font().pixelSize(), 13);
        QVERIFY(!s->ScrollText().isEmpty());
        QVERIFY(!s->OnEndReached);
        QCOMPARE(s->BevelOuter(), TSmoothScrollBase::bvRaised);
        QCOMPARE(s->BevelInner(), TSmoothScrollBase::bvNone);

        QCOMPARE(f.BOK->geometry(), QRect(20, 240, 90, 35));
        QCOMPARE(f.BOK->text(), QStringLiteral("OK"));
        QVERIFY(f.BOK->isDefault());
        QCOMPARE(f.DefaultButton(), f.BOK);
        QVERIFY(!f.BOK->icon().isNull());
        QCOMPARE(f.BOK->iconSize(), QSize(18, 18));

        // OK is the only control that takes the focus, and has it.
        for (QWidget* w : f.findChildren<QWidget*>())
            if (w != f.BOK)
                QVERIFY2(w->focusPolicy() == Qt::NoFocus, qPrintable(w->objectName()));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_COMPARE(QApplication::focusWidget(), f.BOK);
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
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(GreyAndLit(f));
        if (press)
            QTest::mousePress(f.BOK, Qt::MouseButton(button), {}, QPoint(40, 15));
        if (!releaseAt.isNull())
            QTest::mouseRelease(f.BOK, Qt::MouseButton(button), {}, releaseAt);
        QVERIFY(WhiteAndLit(f));
        QCOMPARE(f.ModalResult(), int(mrNone));
        QVERIFY(f.isVisible());
    }

    void clickCloses()
    {
        TAboutForm f;
        WhenModal([&] { QTest::mouseClick(f.BOK, Qt::LeftButton); });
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
            bool moved = false;
            WhenModal([&] {
                // The banner runs in the modal loop.
                moved = QTest::qWaitFor([&] { return f.HSmoothScroll1->TextX() < 250; });
                PressEnter();
            });
            QCOMPARE(f.ShowModal(), int(mrOk));
            QVERIFY(moved);
            QVERIFY(GreyAndLit(f));
        }
        TAboutForm g;
        QVERIFY(GreyAndLit(g));
        THSmoothScroll* s = g.HSmoothScroll1;
        QCOMPARE(int(s->TextX()), 260);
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
        QVERIFY(owner.findChildren<TAboutForm*>().isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TAboutForm*>(w));
    }
};

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
