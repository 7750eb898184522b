/*
 * Wraps Boost.Regex for GBuffers, which are passed as C strings; an invalid pattern makes the
 * boost::regex constructor throw.
 */
#include "GRegExpSupport.h"

#include <string>

#include <boost/regex.hpp>

#include "GStdSupport.h"

namespace {

const char* Text(const GBuffer& buffer)
{
    return reinterpret_cast<const char*>(buffer.GetPtr());
}

}  // namespace

bool GRegExpSupport::Match(const GBuffer& text, const GBuffer& pattern)
{
    const boost::regex expression(Text(pattern));
    // regex_match succeeds only if the whole text matches, not just a part of it.
    return boost::regex_match(Text(text), expression);
}

GBuffer GRegExpSupport::Replace(const GBuffer& text, const GBuffer& pattern, const GBuffer& format)
{
    const boost::regex expression(Text(pattern));
    // format_no_copy drops the text between matches, so the result holds only the formatted
    // matches.
    const std::string result =
        boost::regex_replace(std::string(Text(text)), expression, std::string(Text(format)),
                             boost::match_default | boost::format_no_copy);
    return GStdSupport::ToGBuffer(result);
}
