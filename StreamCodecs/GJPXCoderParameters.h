#pragma once
#include <cstdint>

class GBuffer;
struct GJPXImageInfo;
struct opj_cparameters;

// Turns the encoder's option text (GJPXEncOptions) into OpenJPEG's
// parameters, so that the text stays the one description of a run: offsets,
// tiles, precincts (32768: the coder's default), code blocks, real or integer
// mode as the irreversible or reversible wavelet, rates as compression ratios
// (the layer rates, then the rate), progression, resolution levels (lowered to
// what the tiles' smaller side allows), the component transform (with three
// or more components only), SOP and EPH markers and the code-block styles.
// Guard bits stay OpenJPEG's 2.
class GJPXCoderParameters {
public:
    // False for a rate of 0 or less or a number that cannot be read.
    static bool Apply(const GBuffer& options, const GJPXImageInfo& info, opj_cparameters& parameters);
};
