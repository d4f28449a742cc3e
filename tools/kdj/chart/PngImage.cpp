/*
 * Turns SVG text into PNG bytes in memory: librsvg parses it, draws it on a cairo surface of the
 * drawing's size, and cairo encodes that surface into a string. The deleters release the C objects
 * on every way out, including the throws, and failures of either library become
 * std::runtime_error.
 */
#include "kdj/chart/PngImage.h"

#include <memory>
#include <stdexcept>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace kdj_cli {

namespace {

struct HandleFree {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes ownership of `error`: the message is copied before the free, and the caller must not use
// the pointer afterwards. Null is accepted for failures that come without a GError.
std::runtime_error RenderError(GError* error) {
    const std::string what = error != nullptr ? error->message : "unknown reason";
    if (error != nullptr) {
        g_error_free(error);
    }
    return std::runtime_error("cannot render the chart as PNG: " + what);
}

// Cairo hands over the image in pieces, so each call appends to the string behind `closure`.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string PngFromSvg(std::string_view svg) {
    GError* error = nullptr;
    const std::unique_ptr<RsvgHandle, HandleFree> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) {
        throw RenderError(error);
    }
    gdouble width = 0.0;
    gdouble height = 0.0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) == FALSE) {
        throw RenderError(nullptr);
    }
    // Adding 0.5 before the cast rounds to the nearest whole pixel, where the cast alone would cut
    // 599.6 down to 599.
    const std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width + 0.5), static_cast<int>(height + 0.5)));
    const std::unique_ptr<cairo_t, ContextFree> context(cairo_create(surface.get()));
    const RsvgRectangle viewport{0.0, 0.0, width, height};
    if (rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error) == FALSE) {
        throw RenderError(error);
    }
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), AppendPng, &png) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot render the chart as PNG: cairo could not write it");
    }
    return png;
}

}  // namespace kdj_cli
