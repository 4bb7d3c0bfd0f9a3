#include "platform/CrashReportWriter.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace tivorel::CrashReportWriter {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler needs is prepared in advance: it may only call functions that are
// safe inside a signal handler, so it formats numbers itself and never allocates.
char g_prefix[4096];
size_t g_prefixLength = 0;
char g_alternateStack[64 * 1024];

size_t appendText(char* to, size_t at, size_t capacity, const char* text)
{
    while (*text && at + 1 < capacity)
        to[at++] = *text++;
    return at;
}

size_t appendNumber(char* to, size_t at, size_t capacity, long long value)
{
    char digits[24];
    int count = 0;
    unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits[count++] = char('0' + rest % 10);
        rest /= 10;
    } while (rest && count < 23);
    if (value < 0 && at + 1 < capacity)
        to[at++] = '-';
    while (count > 0 && at + 1 < capacity)
        to[at++] = digits[--count];
    return at;
}

void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void onFatalSignal(int signalNumber)
{
    char path[sizeof g_prefix + 64];
    std::memcpy(path, g_prefix, g_prefixLength);
    size_t at = g_prefixLength;
    at = appendNumber(path, at, sizeof path, static_cast<long long>(std::time(nullptr)));
    at = appendText(path, at, sizeof path, "-");
    at = appendNumber(path, at, sizeof path, static_cast<long long>(::getpid()));
    at = appendText(path, at, sizeof path, ".crash");
    path[at] = '\0';

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char line[128];
        size_t length = appendText(line, 0, sizeof line, "Tivorel ended on signal ");
        length = appendNumber(line, length, sizeof line, signalNumber);
        length = appendText(line, length, sizeof line, "\n\n");
        writeAll(fd, line, length);
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The handler was reset on entry: the signal now ends the process as it would have.
    ::raise(signalNumber);
}

}  // namespace

bool install(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray prefix = QFile::encodeName(QDir(folder).absoluteFilePath(QStringLiteral("Tivorel-")));
    if (size_t(prefix.size()) >= sizeof g_prefix)
        return false;
    std::memcpy(g_prefix, prefix.constData(), size_t(prefix.size()));
    g_prefixLength = size_t(prefix.size());

    // backtrace() loads its unwinder on first use; doing that now keeps it out of the handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    // A stack overflow leaves no room on the thread's stack to run the handler.
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action{};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    bool installed = true;
    for (int signalNumber : kFatalSignals)
        installed = ::sigaction(signalNumber, &action, nullptr) == 0 && installed;
    return installed;
}

}  // namespace tivorel::CrashReportWriter
