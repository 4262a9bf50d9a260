#pragma once

#include <QString>

#include <exception>

namespace vuk {

// The one failure of the dialog's OK command: a job throws it to abandon its work, and the
// command catches it in one place. `subject` is the file the message names (the album file,
// or the sheet when that is what failed), `message` why it failed, and `number` the
// run-time error number where the handler tells some apart (55: a file already open).
// `kind` says how the message reads: for a file that an open could not read, whether it is
// missing, unreadable, no album record (an invalid file) or no sheet; or a failure that the
// message says all of (a save that could not write).
class OkError : public std::exception
{
public:
    enum class Kind
    {
        InvalidFile,
        Missing,
        Unreadable,
        NotSheet,
        Failed,
    };

    OkError(QString subject, QString message, int number = 0, Kind kind = Kind::InvalidFile)
        : m_subject(std::move(subject)), m_message(std::move(message)), m_number(number),
          m_kind(kind)
    {
    }

    const QString &subject() const { return m_subject; }
    const QString &message() const { return m_message; }
    int number() const { return m_number; }
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "vuk::OkError"; }

private:
    QString m_subject;
    QString m_message;
    int m_number;
    Kind m_kind;
};

} // namespace vuk
