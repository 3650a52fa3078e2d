// The text shape (kind 9): the two corners of its text box as its points, the box as its region
// and the region the laid-out text covers (reported by its drawer) for hit tests and erasing.
// Text, format and glyph packs go to its drawer, COvShapeDrawText.
#pragma once

#include "shapes/COvShapeBase.h"

class COvShapeDrawText;

class COvShapeText : public COvShapeBase {
public:
    COvShapeText(OvShapeID id, std::string pageId, orvane::UserID user);
    ~COvShapeText() override;

    void setStartPoint(OvPoint p) override;
    void setEndPoint(OvPoint p) override;
    void setPointData(const std::vector<float>& data) override;
    void setShapeRect(const OvRectRgn& rgn) override;
    void getShapeRect(OvRectRgn& rgn) override;
    void getShapeInfo(OvShapeObjInfo& info) override;
    void getType(OvWbDrawType& type) override;
    void setTextData(const char* text, size_t length) override;
    void setTextFormat(const OvTextFormat& format) override;
    void getTextFormat(OvTextFormat& format) override;
    void setTextInfo(const OvTextInfo& info) override;
    void getTextInfo(OvTextInfo& info) override;
    bool onShape(OvPoint p) override;
    bool inShapeRectRgn(OvPoint p) override;
    bool shapeInRectRgn(OvRectRgn rgn) override;
    bool clipShape(OvPoint p, float width) override;
    bool clipShape(OvWidthSegment segment) override;
    void onTextRgnUpdated(const OvRectRgn& rgn) override;

    COvShapeDrawText* textDrawer() const;
    const OvRectRgn& textRegion() const { return textRgn_; }

private:
    bool eraserHits(OvPoint boardPoint, float width) const override;
    void eraseWhole() override;
    bool inTextRgn(OvPoint viewPoint);
};
