#include "app/programarguments.h"

namespace vuk {

ProgramArguments::ProgramArguments(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        m_given.append({argv[i], QByteArray(argv[i])});
}

QList<QByteArray> ProgramArguments::remaining(int argc, char **argv) const
{
    // Qt closes the gaps that its options leave: the arguments that stay keep their order
    // and their strings. Each is found among those given by its string's address; one Qt
    // put there itself is taken as it stands.
    QList<QByteArray> left;
    qsizetype from = 0;
    for (int i = 1; i < argc; ++i) {
        qsizetype k = from;
        while (k < m_given.size() && m_given.at(k).first != argv[i])
            ++k;
        if (k < m_given.size()) {
            left.append(m_given.at(k).second);
            from = k + 1;
        } else {
            left.append(QByteArray(argv[i]));
        }
    }
    return left;
}

} // namespace vuk
