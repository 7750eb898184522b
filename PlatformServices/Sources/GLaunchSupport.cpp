#include "GLaunchSupport.h"

#include "GException.h"
#include "GFileSystemSupport.h"
#include "GPathName.h"
#include "GString.h"
#include "PWin32LaunchSupport.h"

void GLaunchSupport::ThrowIfRelative(const GPathName& path)
{
    GFileSystemSupport::ThrowIfRelative(path);
}

GString GLaunchSupport::GetDisplayName(const GPathName& path)
{
    ThrowIfRelative(path);
    return PWin32LaunchSupport::GetDisplayName(path);
}

void GLaunchSupport::GetDefaultApplicationFor(const GPathName& document, GPathName& application)
{
    ThrowIfRelative(document);
    PWin32LaunchSupport::GetDefaultApplicationFor(document, application);
}

void GLaunchSupport::OpenInDefaultApplication(const GPathName& document)
{
    ThrowIfRelative(document);
    PWin32LaunchSupport::OpenInDefaultApplication(document);
}

void GLaunchSupport::OpenInFileBrowser(const GPathName& path)
{
    ThrowIfRelative(path);
    PWin32LaunchSupport::OpenInFileBrowser(path);
}

bool GLaunchSupport::TryOpenInFileBrowser(const GPathName& path)
{
    try {
        OpenInFileBrowser(path);
        return true;
    } catch (const GException&) {
        return false;
    }
}

void GLaunchSupport::LaunchApplication(const GPathName& application, bool wait)
{
    ThrowIfRelative(application);
    PWin32LaunchSupport::LaunchApplication(application, wait, GString());
}

void GLaunchSupport::OpenInApplication(const GPathName& document, const GPathName& application)
{
    ThrowIfRelative(document);
    ThrowIfRelative(application);
    PWin32LaunchSupport::OpenInApplication(document, application);
}

void GLaunchSupport::OpenURLInDefaultWebBrowser(const GString& url)
{
    PWin32LaunchSupport::OpenURLInDefaultWebBrowser(url);
}
