#pragma once

#include <QString>

#include <exception>

namespace vuk {

// The one failure of the dialog's OK command: a job throws it to abandon its work, and the
// command catches it in one place. `subject` is the file the message names (the album file,
// or the sheet when that is what failed), `message` why it failed, and `number` the
// run-time error number where the handler tells some apart (55: a file already open).
class OkError : public std::exception
{
public:
    OkError(QString subject, QString message, int number = 0)
        : m_subject(std::move(subject)), m_message(std::move(message)), m_number(number)
    {
    }

    const QString &subject() const { return m_subject; }
    const QString &message() const { return m_message; }
    int number() const { return m_number; }
    const char *what() const noexcept override { return "vuk::OkError"; }

private:
    QString m_subject;
    QString m_message;
    int m_number;
};

} // namespace vuk
