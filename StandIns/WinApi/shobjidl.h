#pragma once
// Shell links (shortcut files) through IShellLinkW and IPersistFile. The
// stand-in writes them in a small text format of its own; a link keeps its
// target, arguments, working folder, description, icon and show command.
#include "fileapi.h"
#include "objbase.h"

// Shell item attributes (SHGetFileInfoW with SHGFI_ATTRIBUTES).
#define SFGAO_CANCOPY 0x00000001L
#define SFGAO_CANMOVE 0x00000002L
#define SFGAO_CANLINK 0x00000004L
#define SFGAO_CANRENAME 0x00000010L
#define SFGAO_CANDELETE 0x00000020L
#define SFGAO_LINK 0x00010000L
#define SFGAO_READONLY 0x00040000L
#define SFGAO_HIDDEN 0x00080000L
#define SFGAO_STREAM 0x00400000L
#define SFGAO_FILESYSANCESTOR 0x10000000L
#define SFGAO_FOLDER 0x20000000L
#define SFGAO_FILESYSTEM 0x40000000L

// IShellLinkW::Resolve flags.
#define SLR_NO_UI 0x0001
#define SLR_ANY_MATCH 0x0002
#define SLR_UPDATE 0x0004
#define SLR_NOUPDATE 0x0008
#define SLR_NOSEARCH 0x0010
#define SLR_NOTRACK 0x0020

// IShellLinkW::GetPath flags.
#define SLGP_SHORTPATH 0x0001
#define SLGP_UNCPRIORITY 0x0002
#define SLGP_RAWPATH 0x0004

extern const CLSID CLSID_ShellLink;
extern const IID IID_IShellLinkW;

struct IShellLinkW : public IUnknown {
    // The target path; S_FALSE with an empty text when the link has none.
    // With findData, the target's directory entry (zeros when it is gone).
    virtual HRESULT STDMETHODCALLTYPE GetPath(LPWSTR file, int bufferLength,
                                              WIN32_FIND_DATAW* findData, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR name, int bufferLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR directory, int bufferLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR directory) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR arguments, int bufferLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR arguments) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetShowCmd(int* showCommand) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetShowCmd(int showCommand) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR iconPath, int bufferLength,
                                                      int* iconIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR iconPath, int iconIndex) = 0;
    // Never shows a dialog: S_OK when the target exists, S_FALSE when it is
    // gone (as Windows answers with SLR_NO_UI when its search finds nothing).
    virtual HRESULT STDMETHODCALLTYPE Resolve(HWND window, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) = 0;

protected:
    ~IShellLinkW() = default;
};

#define IShellLink IShellLinkW
#define IID_IShellLink IID_IShellLinkW
