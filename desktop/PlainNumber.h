#pragma once
// Numbers as scripts and the command line write them: plain decimals ("12", "0.5", "-3.5" where
// a sign is allowed). No exponents, hex, "inf" or "nan", which strtod would take.
#include <string>

namespace desktop {

bool parsePlainNumber(const std::string& text, double& out, bool signedOk);

} // namespace desktop
