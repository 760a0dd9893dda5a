/*
 * A target deletes itself through its root tag, answering false without one.
 */
#include "TMKVTarget.h"

#include "TMKVRootTag.h"

namespace velmora {

TMKVTarget::TMKVTarget(TMKVRootTag *Parent) : Parent(Parent) {}

bool TMKVTarget::Delete()
{
    return Parent ? Parent->DeleteTarget(this) : false;
}

} // namespace velmora
