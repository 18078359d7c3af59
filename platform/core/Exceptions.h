#pragma once
// The run time's exception classes. Handlers never let one cross Qt's event
// loop: see HandlerGuard.h.
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception
{
public:
    explicit Exception(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toStdString())
    {
    }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Ends the current operation without any message.
class EAbort : public Exception
{
public:
    explicit EAbort(QString message = QString()) : Exception(std::move(message)) {}
};

class ERangeError : public Exception
{
public:
    ERangeError() : Exception(QStringLiteral("Bereichsüberschreitung")) {}
};

class EIntOverflow : public Exception
{
public:
    EIntOverflow() : Exception(QStringLiteral("Integer-Überlauf")) {}
};

// Raised by TIniFile when the system refuses a write.
class EIniFileException : public Exception
{
public:
    explicit EIniFileException(const QString& fileName)
        : Exception(QStringLiteral("Kann nicht nach %1 schreiben").arg(fileName))
    {
    }
};

// Raised by TMediaPlayer when the device cannot open or play a file.
class EMCIDeviceError : public Exception
{
public:
    using Exception::Exception;
};
