// A program file's version information, read as data.
#include "VersionInfo.h"

#include <cstring>
#include <optional>

namespace {

// One block of the version information: WORD length, WORD value length, WORD type (1: text), the key (UTF-16, ended
// by a zero), the value and the child blocks, each beginning on a 32-bit boundary of the resource.
struct Block {
    std::wstring_view key;
    const BYTE* value;
    size_t valueBytes;
    const BYTE* children;
    const BYTE* end;
};

WORD WordAt(const BYTE* at) {
    WORD value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

const BYTE* Aligned(const BYTE* base, const BYTE* at) { return base + ((at - base + 3) & ~ptrdiff_t{3}); }

// The block at `at`, which must end by `limit`; none where its sizes do not fit.
std::optional<Block> ReadBlock(const BYTE* base, const BYTE* at, const BYTE* limit) {
    if (limit - at < 6) return std::nullopt;
    const WORD length = WordAt(at);
    const WORD valueLength = WordAt(at + 2);
    const WORD type = WordAt(at + 4);
    if (length < 6 || length > limit - at) return std::nullopt;
    const BYTE* end = at + length;
    const BYTE* key = at + 6;
    const BYTE* keyEnd = key;
    while (end - keyEnd >= 2 && WordAt(keyEnd) != 0) keyEnd += 2;
    if (end - keyEnd < 2) return std::nullopt;
    const BYTE* value = Aligned(base, keyEnd + 2);
    const size_t valueBytes = type == 1 ? size_t{valueLength} * 2 : valueLength;
    if (value > end || valueBytes > static_cast<size_t>(end - value)) return std::nullopt;
    const BYTE* children = Aligned(base, value + valueBytes);
    std::wstring_view keyText(reinterpret_cast<const wchar_t*>(key), (keyEnd - key) / 2);
    return Block{keyText, value, valueBytes, children > end ? end : children, end};
}

// The child of `parent` with this key, or its first child when the key is empty.
std::optional<Block> Child(const BYTE* base, const Block& parent, std::wstring_view key) {
    for (const BYTE* at = parent.children; at < parent.end;) {
        const std::optional<Block> child = ReadBlock(base, at, parent.end);
        if (!child) return std::nullopt;
        if (key.empty() || child->key == key) return child;
        at = Aligned(base, child->end);
    }
    return std::nullopt;
}

}  // namespace

std::wstring VersionString(std::span<const BYTE> resource, std::wstring_view name) {
    const BYTE* base = resource.data();
    const std::optional<Block> root = ReadBlock(base, base, base + resource.size());
    if (!root || root->key != L"VS_VERSION_INFO") return {};
    const std::optional<Block> strings = Child(base, *root, L"StringFileInfo");
    const std::optional<Block> table = strings ? Child(base, *strings, L"") : std::nullopt;
    const std::optional<Block> value = table ? Child(base, *table, name) : std::nullopt;
    if (!value) return {};
    std::wstring text(value->valueBytes / 2, L'\0');
    std::memcpy(text.data(), value->value, text.size() * 2);
    return text.substr(0, text.find(L'\0'));
}

std::wstring VersionString(HMODULE module, std::wstring_view name) {
    constexpr WORD kVersionInformation = 1;  // VS_VERSION_INFO: the resource's name, by the resource compiler's rule
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(kVersionInformation), RT_VERSION);
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* base = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!base) return {};
    return VersionString(std::span<const BYTE>(base, SizeofResource(module, resource)), name);
}

UniqueModule ProgramFileAsData(const std::wstring& path) {
    return UniqueModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}
