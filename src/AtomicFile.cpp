// Whole-or-nothing file writes through a temporary file and rename.
#include "AtomicFile.h"

#include "FolderLock.h"
#include "FolderManager.h"
#include "RegularFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// POSIX gives no way to read the umask without setting it, so it is set to 0 and put straight
// back, leaving the mask in force as it was.
mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Fills *error, when given, with what failed, the quoted path and the text of the current errno,
// then returns false so callers can return it directly; callers that unlink or close first restore
// errno, so the message names the first failure.
bool fail(std::string* error, const std::string& what, const std::string& path)
{
    if (error)
        *error = what + " '" + path + "': " + std::strerror(errno);
    return false;
}

// The folder a path's file lies in, ending in "/".
std::string folderOf(const std::string& path)
{
    // "/games/a.sde" gives "/games/", "/a" gives "/", and "a.sde" with no slash gives "./".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// A file is removed only when temporaryTag finds the infix and tag at its end, isOurs accepts the
// name with that suffix stripped ("best.sde.tmp-a1B2c3" is offered as "best.sde"), and
// isRegularFile holds; the count is of unlinks that succeeded, so a file gone meanwhile is not
// counted.
int removeOurTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& isOurs)
{
    int removed = 0;
    // The length stripped from the end: 5 characters of ".tmp-" plus the 6-character tag, 11 in
    // all.
    const std::size_t suffix = std::strlen(kTemporaryInfix) + kTemporaryTagLength;
    for (const std::string& name : FolderManager::getFileList(folder))
        if (!temporaryTag(name).empty() && isOurs(name.substr(0, name.size() - suffix)) &&
            isRegularFile(folder + name) && unlink((folder + name).c_str()) == 0)
            ++removed;
    return removed;
}

// The filter for folders that hold only the game's files: every temporary counts.
bool anyFile(const std::string&)
{
    return true;
}
}

const char* const kTemporaryInfix = ".tmp-";

std::string temporaryTag(const std::string& fileName)
{
    const std::size_t infix = std::strlen(kTemporaryInfix);
    // The name must be longer than the 11 suffix characters, so ".tmp-abc123" with nothing before
    // it is not a temporary.
    if (fileName.size() <= infix + kTemporaryTagLength)
        return "";
    const std::size_t at = fileName.size() - kTemporaryTagLength - infix;
    if (fileName.compare(at, infix, kTemporaryInfix) != 0)
        return "";
    const std::string tag = fileName.substr(at + infix);
    // A tag with any character that is not a letter or digit, such as "ab_123", makes the name an
    // ordinary file.
    for (const char c : tag)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return "";
    return tag;
}

int createTemporaryFor(const std::string& path, std::string& temporary)
{
    // The six X's are mkstemp's template, replaced in place in temporary's buffer, so on success
    // temporary holds the real name; it lies beside path in the same folder, so the rename stays
    // within one folder.
    temporary = path + kTemporaryInfix + std::string(kTemporaryTagLength, 'X');
    const int fd = mkstemp(temporary.data());
    // mkstemp makes 0600; the game's files are the user's, readable by others as usual.
    if (fd >= 0)
        fchmod(fd, 0644 & ~currentUmask());
    return fd;
}

int removeStaleTemporaries(const std::string& folder)
{
    return removeStaleTemporaries(folder, anyFile);
}

// The Cleaning lock is taken first so a writer holding the folder can be seen; while one does,
// nothing is removed and 0 is returned, even for temporaries that are not its own.
int removeStaleTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& isOurs)
{
    const FolderLock cleaning(folder, FolderLock::Use::Cleaning);
    // A writer at work would lose its temporary; what it leaves if killed goes another time.
    if (cleaning.isWriterAtWork())
        return 0;
    return removeOurTemporaries(folder, isOurs);
}

// No lock is taken here: the caller's FolderLock stands for the folder already held for cleaning,
// and every temporary counts.
int removeStaleTemporaries(const FolderLock&, const std::string& folder)
{
    return removeOurTemporaries(folder, anyFile);
}

// The steps run in order: check the target, hold the folder for Writing, create the temporary,
// write it all, fsync and close, call beforeReplacing, then rename. Each failure after the
// temporary exists unlinks it, so the old file stays as it was.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error,
                         const std::function<void()>& beforeReplacing)
{
    std::string problem;
    if (!isAbsentOrRegularFile(path, &problem))
    {
        if (error)
            *error = "cannot replace '" + path + "': " + problem;
        return false;
    }
    // Held until return, across the rename, so a cleanup that checks isWriterAtWork leaves this
    // folder alone while the temporary exists.
    const FolderLock writing(folderOf(path), FolderLock::Use::Writing);
    std::string temporary;
    const int fd = createTemporaryFor(path, temporary);
    if (fd < 0)
        return fail(error, "cannot create a temporary file for", path);

    const char* data = content.data();
    size_t left = content.size();
    // write may take fewer bytes than asked; the loop resumes where it stopped, retries on EINTR,
    // and treats a return of 0 as a failure so it cannot spin.
    while (left > 0)
    {
        const ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            const int saved = errno;
            close(fd);
            unlink(temporary.c_str());
            errno = saved;
            return fail(error, "cannot write", path);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // The data reaches the disk before the rename, so after a crash the name holds either the old
    // content or all of the new.
    if (fsync(fd) != 0 || close(fd) != 0)
    {
        const int saved = errno;
        unlink(temporary.c_str());
        errno = saved;
        return fail(error, "cannot flush", path);
    }
    if (beforeReplacing)
        beforeReplacing();
    // On POSIX the rename replaces an existing target in one step; readers see the old file or the
    // new one, never a mix.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int saved = errno;
        unlink(temporary.c_str());
        errno = saved;
        return fail(error, "cannot replace", path);
    }
    return true;
}

WholeFileWriter wholeFileWriter()
{
    // Adapts writeFileAtomically to the WholeFileWriter signature, passing the reference as the
    // error pointer so a failure always carries its reason.
    return [](const std::string& path, const std::string& content, std::string& error) {
        return writeFileAtomically(path, content, &error);
    };
}
