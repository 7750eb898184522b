#include "GJPXCoderParameters.h"

#include <openjpeg.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GJPXImageInfo.h"

namespace {
struct Item {
    std::string key;
    std::string value;
};

std::vector<Item> Items(const GBuffer& options)
{
    std::vector<Item> items;
    const std::string text(reinterpret_cast<const char*>(options.GetPtr()), size_t(options.GetLength()));
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string::npos)
            break;
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const size_t eq = word.find('=');
        items.push_back(eq == std::string::npos ? Item{word, ""} : Item{word.substr(0, eq), word.substr(eq + 1)});
        pos = end;
    }
    return items;
}

// Plain decimal text only: the option text is written without locale.
bool Number(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool Integer(const std::string& text, int& value)
{
    double d;
    if (!Number(text, d) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    value = int(d);
    return true;
}

// A rate (share of the uncompressed size) as OpenJPEG's compression ratio;
// 1 or more is no limit.
bool Ratio(const std::string& text, float& ratio)
{
    double rate;
    if (!Number(text, rate) || !(rate > 0))
        return false;
    ratio = rate >= 1 ? 0.0f : float(1.0 / rate);
    return true;
}

int MaxResolutions(int tileWidth, int tileHeight)
{
    int side = tileWidth < tileHeight ? tileWidth : tileHeight;
    int levels = 1;
    while (side >= 2 && levels < OPJ_J2K_MAXRLVLS) {
        side /= 2;
        ++levels;
    }
    return levels;
}
}  // namespace

bool GJPXCoderParameters::Apply(const GBuffer& options, const GJPXImageInfo& info, opj_cparameters& p)
{
    opj_set_default_encoder_parameters(&p);
    p.tile_size_on = OPJ_TRUE;
    p.cp_disto_alloc = 1;
    int precinctWidth = 32768, precinctHeight = 32768;
    bool transform = true;
    std::vector<float> layers;
    float last = 0.0f;
    for (const Item& item : Items(options)) {
        const std::string& k = item.key;
        bool ok = true;
        if (k == "imgareatlx")
            ok = Integer(item.value, p.image_offset_x0);
        else if (k == "imgareatly")
            ok = Integer(item.value, p.image_offset_y0);
        else if (k == "tilegrdtlx")
            ok = Integer(item.value, p.cp_tx0);
        else if (k == "tilegrdtly")
            ok = Integer(item.value, p.cp_ty0);
        else if (k == "tilewidth")
            ok = Integer(item.value, p.cp_tdx);
        else if (k == "tileheight")
            ok = Integer(item.value, p.cp_tdy);
        else if (k == "prcwidth")
            ok = Integer(item.value, precinctWidth);
        else if (k == "prcheight")
            ok = Integer(item.value, precinctHeight);
        else if (k == "cblkwidth")
            ok = Integer(item.value, p.cblockw_init);
        else if (k == "cblkheight")
            ok = Integer(item.value, p.cblockh_init);
        else if (k == "mode")
            p.irreversible = item.value == "real" ? 1 : 0;
        else if (k == "rate")
            ok = Ratio(item.value, last);
        else if (k == "ilyrrates") {
            size_t pos = 0;
            while (ok && pos <= item.value.size()) {
                size_t comma = item.value.find(',', pos);
                if (comma == std::string::npos)
                    comma = item.value.size();
                float ratio;
                ok = Ratio(item.value.substr(pos, comma - pos), ratio);
                layers.push_back(ratio);
                pos = comma + 1;
            }
        } else if (k == "prg") {
            static const struct {
                const char* name;
                OPJ_PROG_ORDER order;
            } cOrders[] = {{"lrcp", OPJ_LRCP}, {"rlcp", OPJ_RLCP}, {"rpcl", OPJ_RPCL}, {"pcrl", OPJ_PCRL}, {"cprl", OPJ_CPRL}};
            for (const auto& o : cOrders)
                if (item.value == o.name)
                    p.prog_order = o.order;
        } else if (k == "numrlvls")
            ok = Integer(item.value, p.numresolution);
        else if (k == "nomct")
            transform = false;
        else if (k == "sop")
            p.csty |= 0x02;
        else if (k == "eph")
            p.csty |= 0x04;
        else if (k == "lazy")
            p.mode |= 0x01;
        else if (k == "resetprob")
            p.mode |= 0x02;
        else if (k == "termall")
            p.mode |= 0x04;
        else if (k == "vcausal")
            p.mode |= 0x08;
        else if (k == "pterm")
            p.mode |= 0x10;
        else if (k == "segsym")
            p.mode |= 0x20;
        if (!ok)
            return false;
    }
    if (layers.size() + 1 > sizeof(p.tcp_rates) / sizeof(p.tcp_rates[0]))
        return false;
    layers.push_back(last);
    p.tcp_numlayers = int(layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
        p.tcp_rates[i] = layers[i];
    if (p.cp_tdx > 0 && p.cp_tdy > 0) {
        const int most = MaxResolutions(p.cp_tdx, p.cp_tdy);
        if (p.numresolution > most)
            p.numresolution = most;
    }
    if (precinctWidth != 32768 || precinctHeight != 32768) {
        p.csty |= 0x01;
        p.res_spec = p.numresolution > 0 ? p.numresolution : 1;
        for (int r = 0; r < p.res_spec && r < OPJ_J2K_MAXRLVLS; ++r) {
            p.prcw_init[r] = precinctWidth;
            p.prch_init[r] = precinctHeight;
        }
    }
    p.tcp_mct = transform && info.mNumComponents >= 3 ? 1 : 0;
    return true;
}
