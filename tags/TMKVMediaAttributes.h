/*
 * Records filled from an mkvinfo report: a flag set of the content kinds found, and video and
 * audio attributes that start at zero or empty.
 */
#pragma once

#include <QFlags>
#include <QString>

namespace velmora {

enum TMKVContentType { mkvctAudio = 0x1, mkvctVideo = 0x2 };
Q_DECLARE_FLAGS(TMKVContentTypes, TMKVContentType)

struct TMKVVideoAttributes
{
    int Width = 0;
    int Height = 0;
    QString Codec;
};

struct TMKVAudioAttributes
{
    int Channels = 0;
    double SampleRate = 0;
    int Bits = 0;
    QString Codec;
};

} // namespace velmora

Q_DECLARE_OPERATORS_FOR_FLAGS(velmora::TMKVContentTypes)
