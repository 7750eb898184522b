#pragma once
// An open document of the host with its faces: the document itself, its
// pages (1324), its fonts (44804) and its database.
#include <string>
#include <vector>

#include "DocumentDescription.h"
#include "HostObject.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "IUsedFontList.h"

namespace HostSdk {

class DocumentObject;

class PageListObject : public HostObject<IPageList> {
public:
    explicit PageListObject(DocumentObject& document) : HostObject("pageList"), fDocument(document)
    {
    }
    int32_t GetPageCount() const override;
    UID GetNthPageUID(int32_t index) const override;
    ErrorCode GetPageUIDListFromRange(const PMString& range, UIDList* pages,
                                      int32_t options) const override;
    DocumentObject& GetDocument() const { return fDocument; }

protected:
    IPMUnknown* FindInterface(PMIID id) const override;

private:
    DocumentObject& fDocument;
};

class UsedFontListObject : public HostObject<IUsedFontList> {
public:
    explicit UsedFontListObject(DocumentObject& document)
        : HostObject("usedFontList"), fDocument(document)
    {
    }
    int32_t GetMissingFontCount() const override;
    PMString GetNthMissingFontName(int32_t index) const override;
    void CollectFonts() override;
    DocumentObject& GetDocument() const { return fDocument; }

protected:
    IPMUnknown* FindInterface(PMIID id) const override;

private:
    DocumentObject& fDocument;
    std::vector<std::string> fMissing;  // as the last op 17 found them
};

class DataBaseObject : public HostObject<IDataBase> {
public:
    explicit DataBaseObject(DocumentObject& document) : HostObject("dataBase"), fDocument(document)
    {
    }
    DocumentObject& GetDocument() const { return fDocument; }

private:
    DocumentObject& fDocument;
};

class DocumentObject : public HostObject<IDocument> {
public:
    // Page ids: page n (from 1) is kFirstPageUID + n - 1.
    static const UID kFirstPageUID = 1001;

    explicit DocumentObject(const DocumentDescription& description);
    const DocumentDescription& GetDescription() const { return fDescription; }
    void GetName(PMString& name) const override;

    IDataBase* GetDataBase() const { return const_cast<DataBaseObject*>(&fDataBase); }
    // The document's face with that id (itself, pages, fonts), or null.
    IPMUnknown* FindFace(PMIID id) const;
    // The page number of a page id of this document, 0 for another id.
    int32_t PageOf(UID id) const;

protected:
    IPMUnknown* FindInterface(PMIID id) const override { return FindFace(id); }

private:
    DocumentDescription fDescription;
    PageListObject fPages;
    UsedFontListObject fFonts;
    DataBaseObject fDataBase;
};

// The document whose face or database `object` is, or null.
const DocumentObject* DocumentOf(const IPMUnknown* object);

}  // namespace HostSdk
