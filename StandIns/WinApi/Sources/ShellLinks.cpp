// The shell link object behind CLSID_ShellLink, over a small text file of
// the stand-in's own:
//
//   StandInShellLink 1
//   Path=C:\Tools\App.exe
//   Arguments=...
//   WorkingDirectory=...
//   Description=...
//   IconLocation=...
//   IconIndex=0
//   ShowCmd=1
//
// in UTF-8, with '%', line feed and carriage return written as %25, %0A and
// %0D. The file is read through CreateFileW and replaced whole as CopyFileW
// replaces a file (the checks of CreateFileW's open, then the new file
// written beside the old one and renamed over it), so share modes and the
// read-only attribute hold for it as for any file, and a save that fails
// leaves the old link file as it was.
#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include "FileReplacement.h"
#include "StandInFiles.h"

namespace {

constexpr char kMagic[] = "StandInShellLink 1";
// A link file is small; anything larger is not one of ours.
constexpr DWORD kLargestLinkFile = 256 * 1024;

std::string Escape(const std::u16string& text)
{
    std::string out;
    for (char c : StandIn::ToUtf8(text)) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

bool Unescape(const std::string& text, std::u16string& value)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const std::string code = text.substr(i + 1, 2);
        if (code == "25")
            out += '%';
        else if (code == "0A")
            out += '\n';
        else if (code == "0D")
            out += '\r';
        else
            return false;
        i += 2;
    }
    value = StandIn::ToUtf16(out);
    return true;
}

bool ParseInt(const std::string& text, int& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

HRESULT CopyOut(const std::u16string& text, LPWSTR buffer, int bufferLength)
{
    if (!buffer || bufferLength <= 0)
        return E_INVALIDARG;
    const size_t units = std::min(text.size(), size_t(bufferLength - 1));
    std::memcpy(buffer, text.data(), units * sizeof(WCHAR));
    buffer[units] = 0;
    return S_OK;
}

HRESULT LastErrorResult()
{
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

bool ReadWholeFile(LPCWSTR fileName, std::string& text, HRESULT& result)
{
    const HANDLE file =
        CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        result = LastErrorResult();
        return false;
    }
    LARGE_INTEGER size;
    bool read = GetFileSizeEx(file, &size) && size.QuadPart <= kLargestLinkFile;
    if (read) {
        text.resize(size_t(size.QuadPart));
        DWORD got = 0;
        read = ReadFile(file, &text[0], DWORD(text.size()), &got, nullptr) && got == text.size();
    }
    result = read ? S_OK : E_FAIL;
    CloseHandle(file);
    return read;
}

class ShellLink final : public IShellLinkW, public IPersistFile {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IShellLinkW) {
            *object = static_cast<IShellLinkW*>(this);
        } else if (iid == IID_IPersistFile || iid == IID_IPersist) {
            *object = static_cast<IPersistFile*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // IShellLinkW

    HRESULT STDMETHODCALLTYPE GetPath(LPWSTR file, int bufferLength, WIN32_FIND_DATAW* findData,
                                      DWORD) override
    {
        if (findData) {
            std::memset(findData, 0, sizeof *findData);
            WIN32_FIND_DATAW found;
            const HANDLE search = path_.empty() ? INVALID_HANDLE_VALUE
                                                : FindFirstFileW(path_.c_str(), &found);
            if (search != INVALID_HANDLE_VALUE) {
                *findData = found;
                FindClose(search);
            }
        }
        const HRESULT copied = CopyOut(path_, file, bufferLength);
        return FAILED(copied) ? copied : path_.empty() ? S_FALSE : S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR name, int bufferLength) override
    {
        return CopyOut(description_, name, bufferLength);
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR name) override
    {
        return Set(description_, name);
    }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR directory, int bufferLength) override
    {
        return CopyOut(workingDirectory_, directory, bufferLength);
    }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR directory) override
    {
        return Set(workingDirectory_, directory);
    }
    HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR arguments, int bufferLength) override
    {
        return CopyOut(arguments_, arguments, bufferLength);
    }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR arguments) override
    {
        return Set(arguments_, arguments);
    }

    HRESULT STDMETHODCALLTYPE GetShowCmd(int* showCommand) override
    {
        if (!showCommand)
            return E_POINTER;
        *showCommand = showCommand_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int showCommand) override
    {
        showCommand_ = showCommand;
        dirty_ = true;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR iconPath, int bufferLength,
                                              int* iconIndex) override
    {
        if (!iconIndex)
            return E_POINTER;
        *iconIndex = iconIndex_;
        return CopyOut(iconPath_, iconPath, bufferLength);
    }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR iconPath, int iconIndex) override
    {
        iconIndex_ = iconIndex;
        return Set(iconPath_, iconPath);
    }

    HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) override
    {
        if (path_.empty())
            return S_FALSE;
        return GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) override { return Set(path_, file); }

    // IPersistFile

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override
    {
        if (!classId)
            return E_POINTER;
        *classId = CLSID_ShellLink;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE IsDirty() override { return dirty_ ? S_OK : S_FALSE; }

    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR fileName, DWORD) override
    {
        if (!fileName)
            return E_INVALIDARG;
        std::string text;
        HRESULT result;
        if (!ReadWholeFile(fileName, text, result))
            return result;
        if (!Parse(text))
            return E_FAIL;
        currentFile_ = fileName;
        dirty_ = false;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR fileName, BOOL remember) override
    {
        const std::u16string target = fileName ? std::u16string(fileName) : currentFile_;
        if (target.empty())
            return E_INVALIDARG;
        const HRESULT result = WriteLinkFile(target);
        if (SUCCEEDED(result) && (remember || !fileName)) {
            currentFile_ = target;
            dirty_ = false;
        }
        return result;
    }

    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* fileName) override
    {
        if (!fileName)
            return E_POINTER;
        *fileName = nullptr;
        if (currentFile_.empty())
            return S_FALSE;
        const size_t bytes = (currentFile_.size() + 1) * sizeof(WCHAR);
        *fileName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!*fileName)
            return E_OUTOFMEMORY;
        std::memcpy(*fileName, currentFile_.c_str(), bytes);
        return S_OK;
    }

private:
    ~ShellLink() = default;

    // Replaces the link file whole: the old one stays until the new one is
    // written.
    HRESULT WriteLinkFile(const std::u16string& target) const
    {
        // Overwriting a hidden or system file must name those attributes again.
        const DWORD present = GetFileAttributesW(target.c_str());
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
        if (present != INVALID_FILE_ATTRIBUTES && !(present & FILE_ATTRIBUTE_DIRECTORY))
            attributes = present & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        if (!attributes)
            attributes = FILE_ATTRIBUTE_NORMAL;
        StandIn::ReplacedFile old;
        if (!StandIn::OpenForReplacing(target.c_str(), CREATE_ALWAYS, attributes, old))
            return LastErrorResult();
        // A shortcut saved through a symbolic link replaces the file the link
        // leads to, so that the link stays; a link that leads nowhere is
        // refused, never replaced.
        std::string saved;
        if (!StandIn::FileReplacement::FinalTarget(old.posix, saved)) {
            StandIn::FailWithErrno(errno, old.posix);
            return LastErrorResult();
        }
        const std::string text = Format();
        StandIn::FileReplacement file(saved);
        // As CreateFileW gives a file it makes.
        const DWORD given = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) | FILE_ATTRIBUTE_ARCHIVE;
        if (file.Begin(old, given) && file.Write(text.data(), text.size()) && file.Commit())
            return S_OK;
        StandIn::FailWithErrno(errno, saved);
        return LastErrorResult();
    }

    HRESULT Set(std::u16string& field, LPCWSTR value)
    {
        if (!value)
            return E_INVALIDARG;
        field = value;
        dirty_ = true;
        return S_OK;
    }

    std::string Format() const
    {
        std::string text = std::string(kMagic) + "\n";
        text += "Path=" + Escape(path_) + "\n";
        text += "Arguments=" + Escape(arguments_) + "\n";
        text += "WorkingDirectory=" + Escape(workingDirectory_) + "\n";
        text += "Description=" + Escape(description_) + "\n";
        text += "IconLocation=" + Escape(iconPath_) + "\n";
        text += "IconIndex=" + std::to_string(iconIndex_) + "\n";
        text += "ShowCmd=" + std::to_string(showCommand_) + "\n";
        return text;
    }

    bool Parse(const std::string& text)
    {
        const size_t firstEnd = text.find('\n');
        if (firstEnd == std::string::npos || text.compare(0, firstEnd, kMagic) != 0)
            return false;
        ShellLink parsed;
        size_t start = firstEnd + 1;
        while (start < text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                return false;
            if (!parsed.ParseField(line.substr(0, equals), line.substr(equals + 1)))
                return false;
        }
        path_ = parsed.path_;
        arguments_ = parsed.arguments_;
        workingDirectory_ = parsed.workingDirectory_;
        description_ = parsed.description_;
        iconPath_ = parsed.iconPath_;
        iconIndex_ = parsed.iconIndex_;
        showCommand_ = parsed.showCommand_;
        return true;
    }

    bool ParseField(const std::string& key, const std::string& value)
    {
        if (key == "Path")
            return Unescape(value, path_);
        if (key == "Arguments")
            return Unescape(value, arguments_);
        if (key == "WorkingDirectory")
            return Unescape(value, workingDirectory_);
        if (key == "Description")
            return Unescape(value, description_);
        if (key == "IconLocation")
            return Unescape(value, iconPath_);
        if (key == "IconIndex")
            return ParseInt(value, iconIndex_);
        if (key == "ShowCmd")
            return ParseInt(value, showCommand_);
        return true;  // a field of a later version
    }

    std::atomic<ULONG> references_{1};
    std::u16string path_, arguments_, workingDirectory_, description_, iconPath_;
    int iconIndex_ = 0;
    int showCommand_ = SW_SHOWNORMAL;
    std::u16string currentFile_;
    bool dirty_ = false;
};

}  // namespace

namespace StandIn {

HRESULT CreateShellLink(REFIID iid, void** object)
{
    ShellLink* link = new ShellLink;
    const HRESULT result = link->QueryInterface(iid, object);
    link->Release();
    return result;
}

}  // namespace StandIn
