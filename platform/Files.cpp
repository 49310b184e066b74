// Whole-file reading, and replacing a file's content through a temporary file beside it.
#include "Files.h"

#include "Exceptions.h"
#include "Handles.h"

#include <algorithm>
#include <string>
#include <utility>

std::function<BOOL(HANDLE, const void*, DWORD, DWORD*)> WriteFileFunction =
    [](HANDLE file, const void* data, DWORD size, DWORD* written) {
        return WriteFile(file, data, size, written, nullptr);
    };

namespace {

UniqueFile OpenFileHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    const HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

EFCreateError CannotCreate(const std::wstring& path) { return EFCreateError(L"ファイル " + path + L" を作成できません"); }

// How many names a new file beside the target tries before it gives up: each taken one was made by someone else.
constexpr int kPendingNames = 16;

// A new file written beside the one it is to replace; removed again unless it took that file's place. It is
// created new under a name of its own: never opened through a file or a link that someone put there before.
class PendingFile {
public:
    explicit PendingFile(const std::wstring& target) {
        for (int attempt = 0; attempt < kPendingNames && !file_; ++attempt) {
            path_ = PendingFileName(target, attempt);
            file_ = OpenFileHandle(path_, GENERIC_WRITE, 0, CREATE_NEW);
            const DWORD error = file_ ? ERROR_SUCCESS : GetLastError();
            if (!file_ && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
        }
        if (!file_) throw CannotCreate(target);
    }
    ~PendingFile() {
        if (placed_) return;
        file_.reset();
        DeleteFileW(path_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
            DWORD written = 0;
            if (!WriteFileFunction(file_.get(), bytes.data(), chunk, &written) || written == 0 || written > chunk)
                throw WriteError();
            bytes.remove_prefix(written);
        }
        // On disk before it replaces anything: a crash now must not leave an empty file in its place.
        if (!FlushFileBuffers(file_.get())) throw WriteError();
    }

    void Replace(const std::wstring& target) {
        file_.reset();
        // Windows refuses to replace a read-only file, but not every system that runs the program
        // does (Wine replaces it): the user marked it so that it stays as it is.
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) throw CannotCreate(target);
        if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw CannotCreate(target);
        placed_ = true;
    }

private:
    static EWriteError WriteError() { return EWriteError(L"ストリームへの書き込みエラー"); }

    std::wstring path_;
    UniqueFile file_;
    bool placed_ = false;
};

}  // namespace

std::wstring PendingFileName(const std::wstring& path, int attempt) {
    // std::to_string, not to_wstring: the wide one formats through the C library's printf, a tenth of the program.
    const std::string name = "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(attempt) + ".tmp";
    return path + std::wstring(name.begin(), name.end());
}

std::string LoadFileBytes(const std::wstring& path, std::size_t largest) {
    const UniqueFile file = OpenFileHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    const auto cannotOpen = [&] { return EFOpenError(L"ファイル " + path + L" を開けません"); };
    if (!file) throw cannotOpen();
    std::string bytes;
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr)) throw EReadError(L"ストリームの読み込みエラー");
        if (read == 0) return bytes;
        // Refused at the first byte beyond the limit: a larger file costs no more than one at the limit.
        if (read > largest - bytes.size()) throw cannotOpen();
        bytes.append(buffer, read);
    }
}

void SaveFileBytes(const std::wstring& path, std::string_view bytes) {
    PendingFile pending(path);
    pending.Write(bytes);
    pending.Replace(path);
}
