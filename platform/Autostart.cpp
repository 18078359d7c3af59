/*
 * Turns a program path into a desktop entry and writes, checks or removes that entry in the user's
 * autostart folder. The path is tested first, then quoted for Exec, then escaped as a string
 * value. A path that cannot be written gives an empty entry, and SchreibeAutostart then gives up
 * before it makes the folder. Nothing is cached, so AutostartAktiv reads the file at each call.
 */
#include "platform/Autostart.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Characters that make an Exec argument need quotes.
bool Reserviert(QChar c)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// The escapes of a string value (applied after the Exec quoting).
QString StringWert(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Values may hold no control characters but those with an escape, and the
// file is UTF-8: a name that does not come back the same cannot be written.
bool Darstellbar(const QString& s)
{
    for (QChar c : s)
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t' && c != u'\r') || c.unicode() == 0x7f)
            return false;
    // The round trips catch what a conversion would silently replace, such as a lone surrogate in
    // UTF-8 or a character the file name encoding lacks.
    return !s.isEmpty() && QString::fromUtf8(s.toUtf8()) == s &&
           QFile::decodeName(QFile::encodeName(s)) == s;
}

} // namespace

QString AutostartOrdner()
{
    return ConfigSubfolder(u"autostart");
}

QString AutostartDatei()
{
    return AutostartOrdner() + QStringLiteral("de.lumeno.Sagotron.desktop");
}

QString ExecArgument(const QString& argument)
{
    if (!Darstellbar(argument))
        return QString();
    QString a;
    bool quoten = false;
    for (QChar c : argument) {
        quoten = quoten || Reserviert(c);
        // These four are all in Reserviert's set, so a backslash added here always ends up inside
        // quotes. StringWert doubles it afterwards: a$b becomes "a\$b" and stands in the file as
        // "a\\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            a += u'\\';
        a += c;
    }
    if (quoten)
        a = u'"' + a + u'"';
    // Field codes start with '%', inside quotes as well.
    a.replace(u'%', QLatin1String("%%"));
    return StringWert(a);
}

QByteArray AutostartEintrag(const QString& programm)
{
    const QString exec = ExecArgument(programm);
    if (exec.isNull())
        return QByteArray();
    // TryExec is a plain string value, so it gets neither quotes nor doubled percent signs. Both
    // values go into one arg() call, which replaces in a single pass; chained calls would take a
    // "%2" within the path for a placeholder.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Sagotron\n"
                                        "Comment=Wechselt die Ansage des Anrufbeantworters nach "
                                        "Wochentag und Uhrzeit\n"
                                        "Exec=%1\n"
                                        "TryExec=%2\n"
                                        "Icon=de.lumeno.Sagotron\n"
                                        "Terminal=false\n")
                             .arg(exec, StringWert(programm));
    return text.toUtf8();
}

bool AutostartAktiv()
{
    QFile f(AutostartDatei());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool imEintrag = false;
    while (!f.atEnd()) {
        const QByteArray zeile = f.readLine(4096).trimmed();
        if (zeile.startsWith('[')) {
            // Hidden counts only inside this group; the same key in another group is ignored.
            imEintrag = zeile == "[Desktop Entry]";
            continue;
        }
        const qsizetype gleich = zeile.indexOf('=');
        if (imEintrag && gleich > 0 && zeile.left(gleich).trimmed() == "Hidden" &&
            zeile.mid(gleich + 1).trimmed() == "true")
            return false;
    }
    // A file without such a line is active, even an empty one.
    return true;
}

bool SchreibeAutostart(const QString& programm)
{
    const QByteArray text = AutostartEintrag(programm);
    if (text.isEmpty() || !QDir().mkpath(AutostartOrdner()))
        return false;
    // A link (a dotfile manager's) is followed, so its target gets the entry.
    const QString datei = AutostartDatei();
    // A dangling link has no canonical path; the link's own path is used then.
    const QString ziel =
        QFileInfo(datei).isSymLink() ? QFileInfo(datei).canonicalFilePath() : datei;
    QSaveFile f(ziel.isEmpty() ? datei : ziel);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text);
    // commit() also fails when an earlier write did, so the result of write() needs no check of
    // its own.
    return f.commit();
}

bool LoescheAutostart()
{
    const QString datei = AutostartDatei();
    QFile f(datei);
    // remove() fails for a missing file too, which counts as success here. The link test is
    // separate because exists() follows links and would report a dangling one as absent.
    return f.remove() || (!QFileInfo(datei).isSymLink() && !QFileInfo::exists(datei));
}
