/*
 * Turns a folder given as text into one canonical spelling and derives from it the identifier, bus
 * name and label that tell lines apart. LinienOrdner comes first: SetzeLinie compares its argument
 * as plain text and LinienKennung hashes its bytes, so an unresolved spelling would pass for
 * another line. MeldeLinie and GemeldeteLinien share a folder of small files, each named by the
 * identifier of the path it holds, which lets the reader check a record against its own name.
 */
#include "platform/core/Linie.h"

#include "platform/core/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemGrund(int fehler)
{
    return QString::fromLocal8Bit(std::strerror(fehler));
}

// realpath(3) of a path as bytes; empty when it cannot be resolved.
QByteArray Aufgeloest(const QByteArray& pfad)
{
    // LinienOrdner reads errno after an empty result, so nothing that could change it belongs
    // between realpath and the return.
    char buf[PATH_MAX];
    return ::realpath(pfad.constData(), buf) ? QByteArray(buf) : QByteArray();
}

QByteArray Arbeitsordner()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? QByteArray(buf) : QByteArray();
}

QString OhneSchraegstrich(const QString& ordner)
{
    // The root keeps its slash: "/a/" becomes "/a", but "/" stays "/" instead of turning into an
    // empty path.
    return ordner.size() > 1 && ordner.endsWith(u'/') ? ordner.chopped(1) : ordner;
}

QString Meldeordner()
{
    return ConfigSubfolder(u"Sagotron") + QStringLiteral("Linien/");
}

} // namespace

TResult<QString> LinienOrdner(const QString& eingabe)
{
    if (eingabe.isEmpty())
        return TFailure{0, QStringLiteral("Kein Ordner angegeben.")};
    // The command line's bytes are decoded as UTF-8; what was not becomes
    // U+FFFD and would name another folder.
    if (eingabe.contains(QChar::ReplacementCharacter))
        return TFailure{
            0, QStringLiteral("Der Ordnername „%1“ ist kein gültiges UTF-8.").arg(eingabe)};
    QByteArray pfad = PathBytes(eingabe);
    if (!pfad.startsWith('/')) {
        const QByteArray hier = Arbeitsordner();
        if (hier.isEmpty())
            return TFailure{errno, QStringLiteral("Der Ordner %1 ist nicht zu finden: %2")
                                       .arg(eingabe, SystemGrund(errno))};
        pfad = hier + '/' + pfad;
    }
    // The part that exists is resolved by the system (links and ".." as it
    // sees them), the rest can only be cleaned.
    QByteArray vorhanden = pfad, rest;
    // Cuts parts off the end until realpath succeeds. With only /a existing, "/a/b/c" fails, then
    // "/a/b" with rest "c", then "/a" resolves with rest "b/c".
    QByteArray echt = Aufgeloest(vorhanden);
    while (echt.isEmpty()) {
        // Only a missing part allows going one level up. A file in the middle of the path
        // (ENOTDIR) or a folder that may not be searched (EACCES) is refused with the system's
        // reason.
        if (errno != ENOENT)
            return TFailure{errno, QStringLiteral("Der Ordner %1 ist nicht zu verwenden: %2")
                                       .arg(eingabe, SystemGrund(errno))};
        const qsizetype schnitt = vorhanden.lastIndexOf('/');
        // Just the leading slash is left, so nothing below the root exists: the rest is the whole
        // path without that slash, taken afresh from pfad.
        if (schnitt <= 0) {
            vorhanden = "/";
            rest = pfad.mid(1);
            echt = Aufgeloest(vorhanden);
            break;
        }
        rest = vorhanden.mid(schnitt + 1) + (rest.isEmpty() ? QByteArray() : '/' + rest);
        vorhanden.truncate(schnitt);
        echt = Aufgeloest(vorhanden);
    }
    // realpath resolves a plain file as readily as a folder, so the type has to be asked for
    // separately.
    struct stat st;
    if (::stat(echt.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        return TFailure{ENOTDIR, QStringLiteral("%1 ist kein Ordner.").arg(PathFromBytes(echt))};
    QString ordner = PathFromBytes(echt);
    // ".." behind a missing part is resolved as text: "/a/neu/../b" without /a/neu gives "/a" and
    // "neu/../b", cleaned to "/a/b". Cleaning also removes the double slash that arises when echt
    // is "/".
    if (!rest.isEmpty())
        ordner = QDir::cleanPath(ordner + u'/' + PathFromBytes(rest));
    // Qt's file classes cannot name what is not UTF-8.
    if (PathBytes(ordner) != ordner.toUtf8())
        return TFailure{0,
                        QStringLiteral("Der Ordnername %1 ist kein gültiges UTF-8.").arg(ordner)};
    if (!ordner.endsWith(u'/'))
        ordner += u'/';
    return ordner;
}

TResult<void> LegeLinienOrdnerAn(const QString& ordner)
{
    const QByteArray ziel = PathBytes(OhneSchraegstrich(ordner));
    // Each missing part in turn, so that the reason is the system's own.
    for (qsizetype i = 1; i <= ziel.size(); ++i) {
        // Stops at each slash and at the end: "/a/b" is handled as "/a" (i = 2) and "/a/b" (i =
        // 4). Starting at 1 keeps the leading slash from yielding an empty name.
        if (i < ziel.size() && ziel.at(i) != '/')
            continue;
        const QByteArray teil = ziel.left(i);
        struct stat st;
        if (::stat(teil.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return TFailure{ENOTDIR, QStringLiteral("Der Ordner %1 kann nicht angelegt "
                                                        "werden: %2 ist kein Ordner.")
                                             .arg(ordner, PathFromBytes(teil))};
            continue;
        }
        // EEXIST is no failure: another process may have made the folder between the stat above
        // and this call.
        if (::mkdir(teil.constData(), 0777) != 0 && errno != EEXIST) {
            const int fehler = errno;
            return TFailure{fehler, QStringLiteral("Der Ordner %1 kann nicht angelegt werden: %2")
                                        .arg(ordner, SystemGrund(fehler))};
        }
    }
    // A folder that was already there passes the loop without a write, so whether files can be
    // created is tested separately.
    if (!CanCreateFilesIn(ordner.endsWith(u'/') ? ordner : ordner + u'/'))
        return TFailure{
            EACCES,
            QStringLiteral("Im Ordner %1 können keine Dateien angelegt werden.").arg(ordner)};
    return {};
}

QString LinienKennung(const QString& ordner)
{
    // GemeldeteLinien recomputes this value to accept a record, so a change to the hash, its
    // length or the slash rule would orphan existing records as well as rename the bus name.
    const QByteArray summe =
        QCryptographicHash::hash(PathBytes(OhneSchraegstrich(ordner)), QCryptographicHash::Sha256);
    return QStringLiteral("Linie_") + QString::fromLatin1(summe.left(8).toHex());
}

QString LinienDienst(const QString& ordner)
{
    if (ordner.isEmpty())
        return StandardDienst;
    return StandardDienst + u'.' + LinienKennung(ordner);
}

void SetzeLinie(const QString& ordner)
{
    // Cleared first, so that ApplicationDirectory() below gives the default folder and not that of
    // a line set earlier.
    SetLineDirectory(QString());
    if (ordner.isEmpty())
        return;
    const TResult<QString> standard = LinienOrdner(ApplicationDirectory());
    if (standard && *standard == ordner)
        return;
    SetLineDirectory(ordner);
}

QString AktuelleLinie()
{
    return LineDirectory();
}

QString LinienBezeichnung(const QString& name, const QString& ordner)
{
    if (!name.trimmed().isEmpty())
        return name.trimmed();
    if (ordner.isEmpty())
        return QString();
    // "/srv/Praxis/" shows as "Praxis"; the root has no last part and shows as "/".
    const QString ohne = OhneSchraegstrich(ordner);
    const QString blatt = ExtractFileName(ohne);
    return blatt.isEmpty() ? ohne : blatt;
}

QString MitLinienName(const QString& bezeichnung, const QString& text)
{
    return bezeichnung.isEmpty() ? text : bezeichnung + QStringLiteral(" – ") + text;
}

bool MeldeLinie(const QString& ordner)
{
    if (ordner.isEmpty())
        return true;
    const QString datei = Meldeordner() + LinienKennung(ordner);
    const QByteArray inhalt = PathBytes(ordner) + '\n';
    // An unchanged record is left alone, so a repeated start writes nothing. The limit leaves room
    // for a path and its newline.
    QFile alt(datei);
    if (alt.open(QIODevice::ReadOnly) && alt.read(PATH_MAX + 2) == inhalt)
        return true;
    alt.close();
    // One file per line, each written whole: two lines starting at once
    // write different files, and a reader never sees half a name.
    if (!QDir().mkpath(Meldeordner()))
        return false;
    // QSaveFile writes to a temporary file and renames it over the record in commit(), so a failed
    // write leaves the old record in place.
    QSaveFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size() && f.commit();
}

QStringList GemeldeteLinien()
{
    QStringList linien;
    const QString ordner = Meldeordner();
    DIR* d = ::opendir(PathBytes(ordner).constData());
    if (!d)
        return linien;
    while (const dirent* ent = ::readdir(d)) {
        const QString name = QString::fromLatin1(ent->d_name);
        // The dot excludes QSaveFile's temporary files, which carry the record's name with a dot
        // and a random suffix.
        if (!name.startsWith(QLatin1String("Linie_")) || name.contains(u'.'))
            continue;
        QFile f(ordner + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QByteArray inhalt = f.read(PATH_MAX + 2);
        // The newline is written last; a record without it is incomplete and is skipped.
        if (!inhalt.endsWith('\n'))
            continue;
        inhalt.chop(1);
        const QString linie = PathFromBytes(inhalt);
        // A file whose name does not fit its folder was not written here.
        if (linie.startsWith(u'/') && LinienKennung(linie) == name && !linien.contains(linie))
            linien << linie;
    }
    ::closedir(d);
    // readdir gives no fixed order.
    linien.sort();
    return linien;
}
