#pragma once
// Ogg Vorbis through libvorbis's own encoder, for the long sounds (music):
// an eighth of the size of the same sound as WAV.
#include <string>
#include <vector>

// Mono samples (-1..1) at `rate`; quality is libvorbis's VBR scale (-0.1..1).
// The stream serial number is fixed, so the same sound gives the same file.
bool WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality);
