#include "app/programarguments.h"

// std
#include <optional>

namespace vuk {

namespace {

// A "-" followed by anything asks for an option; "-" alone is a name.
bool isOptionWord(const QByteArray &word)
{
    return word.size() > 1 && word.startsWith('-');
}

// The program's own options, which arguments() does not report as unknown.
std::optional<CommandLine::Request> requestOf(const QByteArray &word)
{
    if (word == "--help" || word == "-h")
        return CommandLine::Request::Help;
    if (word == "--version")
        return CommandLine::Request::Version;
    return std::nullopt;
}

} // namespace

CommandLine::CommandLine(int argc, char **argv)
{
    int end = argc > 0 ? 1 : 0; // an exec() may give no name at all
    while (end < argc && QByteArray(argv[end]) != "--")
        ++end;
    m_qtArgv.assign(argv, argv + end);
    m_qtArgv.push_back(nullptr);
    m_qtArgc = end;
    for (int i = end + 1; i < argc; ++i)
        m_afterEnd.append(QByteArray(argv[i]));

    for (int i = 1; i < end && m_request == Request::Run; ++i)
        m_request = requestOf(argv[i]).value_or(Request::Run);
}

CommandLine::Arguments CommandLine::arguments() const
{
    Arguments arguments;
    for (int i = 1; i < m_qtArgc; ++i) {
        const QByteArray word(m_qtArgv[size_t(i)]);
        if (!isOptionWord(word))
            arguments.paths.append(word);
        else if (!requestOf(word) && arguments.unknownOption.isEmpty())
            arguments.unknownOption = word;
    }
    arguments.paths += m_afterEnd;
    return arguments;
}

} // namespace vuk
