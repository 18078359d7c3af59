#pragma once
// The process-wide format settings of the run time. Initialised from the
// system locale; tests set them explicitly.
#include <QChar>
#include <QString>

struct TFormatSettings
{
    QChar TimeSeparator = u':';
    QChar DecimalSeparator = u'.';
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
};

TFormatSettings& FormatSettings();
