/*
 * Builds the shape object for a drawing kind. createShapeObj switches on the type and hands its
 * by-value id, page id and user to a small template that moves them into the matching class's
 * constructor. The new object comes back as an IOvShapeObj pointer that the caller owns and must
 * delete. Any type without a case gives null, so callers must check the result before using it.
 */
#include "factory/COvShapeFactory.h"

#include <utility>

#include "pictures/COvShapeAudio.h"
#include "pictures/COvShapeImg.h"
#include "pictures/COvShapeLaserImg.h"
#include "pictures/COvShapeStamp.h"
#include "pictures/COvShapeVideo.h"
#include "shapes/COvShapeArc.h"
#include "shapes/COvShapeArrow.h"
#include "shapes/COvShapeCurve.h"
#include "shapes/COvShapeEllipse.h"
#include "shapes/COvShapeEraser.h"
#include "shapes/COvShapeHighlighter.h"
#include "shapes/COvShapeLine.h"
#include "shapes/COvShapePath.h"
#include "shapes/COvShapePolygon.h"
#include "shapes/COvShapePolyline.h"
#include "shapes/COvShapeRect.h"
#include "shapes/COvShapeVanishPen.h"
#include "text/COvShapeText.h"

namespace {
// Takes the caller's parameters by reference so they can be moved, not copied. Only one case of
// the switch runs, so each parameter is moved from exactly once.
template <class Kind>
IOvShapeObj* make(OvShapeID& id, std::string& pageId, orvane::UserID& user) {
    return new Kind(std::move(id), std::move(pageId), std::move(user));
}
}  // namespace

IOvShapeObj* COvShapeFactory::createShapeObj(OvShapeID id, std::string pageId, orvane::UserID user,
                                             OvWbDrawType type) {
    // Several kinds share a base type through IOvShapeObj, so the switch is the only place that
    // ties a type value to a concrete class. A new kind needs a case here, or it silently gives
    // null.
    switch (type) {
        case kOvDrawPen: return make<COvShapePath>(id, pageId, user);
        case kOvDrawLine: return make<COvShapeLine>(id, pageId, user);
        case kOvDrawRect: return make<COvShapeRect>(id, pageId, user);
        case kOvDrawEllipse: return make<COvShapeEllipse>(id, pageId, user);
        case kOvDrawImage: return make<COvShapeImg>(id, pageId, user);
        case kOvDrawText: return make<COvShapeText>(id, pageId, user);
        case kOvDrawEraser: return make<COvShapeEraser>(id, pageId, user);
        case kOvDrawArrow: return make<COvShapeArrow>(id, pageId, user);
        case kOvDrawPolyline: return make<COvShapePolyline>(id, pageId, user);
        case kOvDrawPolygon: return make<COvShapePolygon>(id, pageId, user);
        case kOvDrawArc: return make<COvShapeArc>(id, pageId, user);
        case kOvDrawCurve: return make<COvShapeCurve>(id, pageId, user);
        case kOvDrawLaserImage: return make<COvShapeLaserImg>(id, pageId, user);
        case kOvDrawVideo: return make<COvShapeVideo>(id, pageId, user);
        case kOvDrawAudio: return make<COvShapeAudio>(id, pageId, user);
        case kOvDrawStamp: return make<COvShapeStamp>(id, pageId, user);
        case kOvDrawVanishingPen: return make<COvShapeVanishPen>(id, pageId, user);
        case kOvDrawHighlighter: return make<COvShapeHighlighter>(id, pageId, user);
        // Covers every value without a case, including values outside the enumerators, for example
        // a cast from 0xFFFFFFFF.
        default: return nullptr;
    }
}
