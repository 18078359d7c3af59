/*
 * These tests save a window's placement to an INI file through TPlacement, restore it and compare
 * the window and the stored keys. init gives each test its own application folder and the path
 * m_file in it; Window then builds a named window that already has a native handle but is not
 * shown, and Show waits until it is on the screen. Stored writes a placement by hand for the cases
 * that saving would not produce. The last tests call GetWindowPlacement and SetWindowPlacement
 * directly, without a file.
 */
#include "components/Placemnt/Placemnt.h"
#include "platform/core/Exceptions.h"
#include "platform/core/PrivateProfile.h"
#include "platform/widgets/WindowPlacement.h"

#include "support/AppOrdner.h"
#include "support/Dateiinhalt.h"
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <QtTest>

namespace {

// The order counts: saveThenRestore compares this list with the keys as they come from the file.
const QStringList PlaceKeys = {"PlaceFlags",    "PlaceShowCmd", "PlaceMinPosX",  "PlaceMinPosY",
                               "PlaceMaxPosX",  "PlaceMaxPosY", "PlaceNormPosL", "PlaceNormPosT",
                               "PlaceNormPosR", "PlaceNormPosB"};

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QVERIFY(SchreibeDatei(path, bytes));
}

// A null showCmd leaves that line out altogether, and it is a text so that a word can be stored
// too. r and b are edges, not sizes: Stored(100, 120, 400, 320) describes 300 by 200.
QByteArray Stored(int l, int t, int r, int b, const char* showCmd = "1")
{
    QByteArray s = "[System]\nPlaceFlags=0\n";
    if (showCmd)
        s += QByteArray("PlaceShowCmd=") + showCmd + "\n";
    s += "PlaceMinPosX=-1\nPlaceMinPosY=-1\nPlaceMaxPosX=-1\nPlaceMaxPosY=-1\n";
    s += "PlaceNormPosL=" + QByteArray::number(l) + "\nPlaceNormPosT=" + QByteArray::number(t) +
         "\nPlaceNormPosR=" + QByteArray::number(r) + "\nPlaceNormPosB=" + QByteArray::number(b) +
         "\n";
    return s;
}

} // namespace

class TstPlacemnt : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;
    QString m_file;

    // A main window as the program makes it: placed, then shown.
    std::unique_ptr<QWidget> Window()
    {
        auto w = std::make_unique<QWidget>();
        // The name has to be there before a TPlacement is made on the window, since it becomes the
        // default section.
        w->setObjectName(QStringLiteral("Hauptfenster"));
        // Asking for the id makes Qt create the native window now, before the first show.
        w->winId();
        w->resize(300, 200);
        w->move(40, 50);
        return w;
    }
    static void Show(QWidget& w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private slots:
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        m_file = m_ordner->Ini();
        QFile::remove(m_file);
    }

    void sectionDefaultsToOwnerName()
    {
        auto w = Window();
        TPlacement p(w.get());
        QCOMPARE(p.parent(), w.get());
        // The section comes from the window's object name; the file name starts empty and has to
        // be set before saving has an effect.
        QCOMPARE(p.Section(), QStringLiteral("Hauptfenster"));
        QCOMPARE(p.IniFileName(), QString());
        p.SetIniFileName(m_file);
        p.SavePlacement();
        QCOMPARE(GetPrivateProfileSectionNames(m_file), QStringList{"Hauptfenster"});
        QVERIFY(p.setProperty("Section", QStringLiteral("System")));
        QCOMPARE(p.Section(), QStringLiteral("System"));
    }

    // The ten keys in order, flags and show command unsigned, coordinates
    // signed; reading them back puts the window where it was.
    void saveThenRestore()
    {
        auto w = Window();
        Show(*w);
        TPlacement p(w.get());
        p.SetSection(QStringLiteral("System"));
        p.SetIniFileName(m_file);
        TWindowPlacement before;
        QVERIFY(GetWindowPlacement(w.get(), before));
        p.SavePlacement();
        QCOMPARE(GetPrivateProfileKeyNames(QStringLiteral("System"), m_file), PlaceKeys);
        QCOMPARE(GetPrivateProfileString(QStringLiteral("System"), QStringLiteral("PlaceShowCmd"),
                                         {}, m_file),
                 QStringLiteral("1"));
        QCOMPARE(GetPrivateProfileString(QStringLiteral("System"), QStringLiteral("PlaceMinPosX"),
                                         {}, m_file),
                 QStringLiteral("-1"));
        const QRect frame = w->frameGeometry();
        // The stored edge is left plus width, one more than QRect::right() gives. A frame at 40
        // that is 300 wide is stored as 340, not 339.
        QCOMPARE(GetPrivateProfileString(QStringLiteral("System"), QStringLiteral("PlaceNormPosR"),
                                         {}, m_file),
                 QString::number(frame.left() + frame.width()));

        // Moved and resized on purpose, so that the comparison below holds because of the restore
        // and not because nothing had changed.
        w->setGeometry(300, 300, 120, 90);
        p.RestorePlacement();
        QCOMPARE(w->frameGeometry(), frame);
        TWindowPlacement after;
        QVERIFY(GetWindowPlacement(w.get(), after));
        // Comparing the raw bytes covers all members of the structure at once, the show command
        // and flags as well as the coordinates.
        QCOMPARE(QByteArray::fromRawData(reinterpret_cast<const char*>(&after), sizeof after),
                 QByteArray::fromRawData(reinterpret_cast<const char*>(&before), sizeof before));
    }

    // A maximized window keeps its restored rectangle through save and
    // restore, also into a window that is not shown yet.
    void maximizedRoundTrip()
    {
        auto w = Window();
        Show(*w);
        const QRect normal = w->frameGeometry();
        w->setWindowState(Qt::WindowMaximized);
        // The window system may maximize with a delay, so the test waits before it saves.
        QTRY_VERIFY(w->isMaximized());
        TPlacement p(w.get());
        p.SetIniFileName(m_file);
        p.SavePlacement();
        // 3 is the show command for a maximized window. The rectangle stored beside it is still
        // the normal one, as the next check shows.
        QCOMPARE(GetPrivateProfileString(p.Section(), QStringLiteral("PlaceShowCmd"), {}, m_file),
                 QStringLiteral("3"));
        QCOMPARE(GetPrivateProfileString(p.Section(), QStringLiteral("PlaceNormPosL"), {}, m_file),
                 QString::number(normal.left()));

        auto fresh = Window();
        TPlacement q(fresh.get());
        q.SetIniFileName(m_file);
        // Restored before the first show, the placement must survive until then: Show brings the
        // window up maximized.
        q.RestorePlacement();
        Show(*fresh);
        QTRY_VERIFY(fresh->isMaximized());
        // Leaving the maximized state reveals whether the normal rectangle was taken over as well.
        fresh->setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(fresh->frameGeometry(), normal);
    }

    void nothingStoredLeavesWindow()
    {
        auto w = Window();
        const QRect g = w->geometry();
        TPlacement p(w.get());
        p.SetIniFileName(m_file);
        p.RestorePlacement();
        QCOMPARE(w->geometry(), g);
        // Reading a missing file must not create it.
        QVERIFY(!QFile::exists(m_file));
    }

    // Only left < right decides; top and bottom are not compared. A missing
    // show command reads as 1 (normal).
    void appliedOrNot_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("applied");
        // An equal left and right, 200 and 200, is already too little: the width has to be above
        // zero.
        QTest::newRow("right not above left") << Stored(200, 100, 200, 300) << false;
        QTest::newRow("right below left") << Stored(200, 100, 150, 300) << false;
        QTest::newRow("bottom above top") << Stored(100, 300, 400, 200) << true;
        QTest::newRow("missing show command") << Stored(100, 120, 400, 320, nullptr) << true;
        // The word is treated like a missing show command and reads as 1, so the rectangle still
        // applies.
        QTest::newRow("not a number reads as default")
            << Stored(100, 120, 400, 320, "viel") << true;
    }
    void appliedOrNot()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, applied);
        auto w = Window();
        Show(*w);
        // The window starts maximized, and the applied rows all end in show command 1. Leaving
        // that state thus proves that the placement was applied, and staying in it that nothing
        // was.
        w->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(w->isMaximized());
        const QRect before = w->normalGeometry();
        WriteBytes(m_file, stored);
        TPlacement p(w.get());
        p.SetSection(QStringLiteral("System"));
        p.SetIniFileName(m_file);
        p.RestorePlacement();
        if (applied) {
            QTRY_VERIFY(!w->isMaximized());
            QCOMPARE(w->frameGeometry().left(), 100);
        } else {
            QVERIFY(w->isMaximized());
            QCOMPARE(w->normalGeometry(), before);
        }
    }

    // Coordinates must fit a signed 16-bit number, -32768 to 32767, and flags and show command an
    // unsigned one, 0 to 65535. Apart from 40000, which would still fit the unsigned range, each
    // value lies one step outside its own.
    void outOfRangeAppliesNothing_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("left 40000") << QByteArray("PlaceNormPosL") << QByteArray("40000");
        QTest::newRow("top 32768") << QByteArray("PlaceNormPosT") << QByteArray("32768");
        QTest::newRow("bottom -32769") << QByteArray("PlaceNormPosB") << QByteArray("-32769");
        QTest::newRow("show command 65536") << QByteArray("PlaceShowCmd") << QByteArray("65536");
        QTest::newRow("flags -1") << QByteArray("PlaceFlags") << QByteArray("-1");
    }
    void outOfRangeAppliesNothing()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QByteArray lines;
        // The valid line for the key is dropped and the bad one appended, so the key occurs once.
        // It still belongs to [System], the one section in the file.
        for (const QByteArray& l : Stored(100, 120, 400, 320).split('\n'))
            if (!l.isEmpty() && !l.startsWith(key))
                lines += l + "\n";
        WriteBytes(m_file, lines + key + "=" + value + "\n");
        auto w = Window();
        const QRect g = w->geometry();
        TPlacement p(w.get());
        p.SetSection(QStringLiteral("System"));
        p.SetIniFileName(m_file);
        QVERIFY_THROWS_EXCEPTION(ERangeError, p.RestorePlacement());
        // The other nine values are valid, yet none of them may take effect: the range check has
        // to come before the window is touched.
        QCOMPARE(w->geometry(), g);
        try {
            // The throw itself was proved above; this second call is there to read the message.
            p.RestorePlacement();
        } catch (const ERangeError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Bereichsüberschreitung"));
        }
    }

    // An empty file name: neither operation touches the window or a file.
    void emptyIniFileName()
    {
        auto w = Window();
        const QRect g = w->geometry();
        TPlacement p(w.get());
        p.SavePlacement();
        p.RestorePlacement();
        QCOMPARE(w->geometry(), g);
        QVERIFY(!QFile::exists(m_ordner->Pfad(QStringLiteral("config"))));
    }

    // No window to ask: the silent abort, and no file is written.
    void noPlacementAborts()
    {
        QWidget parent;
        // The widget has a parent and is no window of its own, so it has no placement to fetch.
        auto* child = new QWidget(&parent);
        TPlacement p(child);
        p.SetIniFileName(m_file);
        try {
            p.SavePlacement();
            // QFAIL returns from the test, so reaching this line cannot be mistaken for the
            // expected exception.
            QFAIL("no EAbort");
        } catch (const EAbort& e) {
            QCOMPARE(e.Message(), QStringLiteral("Unable to retrieve window placement"));
        }
        // The placement is fetched before the first key is written, so the abort leaves no
        // half-written file.
        QVERIFY(!QFile::exists(m_file));
    }

    void refusedWriteRaises()
    {
        auto w = Window();
        TPlacement p(w.get());
        // The folder "fehlt" does not exist, so the file cannot be created. Unlike an empty file
        // name, which is passed over in silence, this has to raise, and the message names the full
        // path.
        const QString bad = m_ordner->Pfad(QStringLiteral("fehlt/Sagotron.INI"));
        p.SetIniFileName(bad);
        try {
            p.SavePlacement();
            QFAIL("no EIniFileException");
        } catch (const EIniFileException& e) {
            QCOMPARE(e.Message(), QStringLiteral("Kann nicht nach %1 schreiben").arg(bad));
        }
    }

    // A name without a directory lies in the Windows directory.
    void bareNameInWindowsDirectory()
    {
        auto w = Window();
        TPlacement p(w.get());
        p.SetIniFileName(QStringLiteral("PLACE.INI"));
        p.SavePlacement();
        QVERIFY(QFile::exists(m_ordner->Pfad(QStringLiteral("config/PLACE.INI"))));
    }

    // A placement on a monitor that is gone comes back onto a screen.
    void offScreenMovedOntoScreen()
    {
        auto w = Window();
        TWindowPlacement p;
        p.showCmd = SW_SHOWNORMAL;
        // Far off any usual screen but within 16 bits, so this tests the move and not the range
        // check. The edges give 300 by 200, the size that must survive the move.
        p.normalLeft = 30000;
        p.normalTop = -20000;
        p.normalRight = 30300;
        p.normalBottom = -19800;
        QVERIFY(SetWindowPlacement(w.get(), p));
        Show(*w);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(w->frameGeometry()),
                 qPrintable(QDebug::toString(w->frameGeometry())));
        QCOMPARE(w->frameGeometry().size(), QSize(300, 200));
        // A window partly on a screen stays where it is.
        p.normalLeft = -100;
        // From -100 to 200, two thirds of the width lie right of zero, which is enough to leave
        // the position alone.
        p.normalRight = 200;
        p.normalTop = 10;
        p.normalBottom = 210;
        QVERIFY(SetWindowPlacement(w.get(), p));
        QCOMPARE(w->frameGeometry().topLeft(), QPoint(-100, 10));
    }

    void placementFunctionsNeedAWindow()
    {
        TWindowPlacement p;
        QVERIFY(!GetWindowPlacement(nullptr, p));
        QVERIFY(!SetWindowPlacement(nullptr, p));
        QWidget parent;
        QWidget child(&parent);
        QVERIFY(!GetWindowPlacement(&child, p));
    }

    void coordinatesBeyond16BitsRaise()
    {
        auto w = Window();
        // 40000 is above 32767. Reading the placement must raise here, as a cut value would wrap
        // to -25536.
        w->move(40000, 10);
        TWindowPlacement p;
        QVERIFY_THROWS_EXCEPTION(ERangeError, GetWindowPlacement(w.get(), p));
    }
};

QTEST_MAIN(TstPlacemnt)
#include "tst_placemnt.moc"
