#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

// Widths are sums of fractions of a point size; a line that fits exactly must not wrap
// for want of the last bit.
constexpr double kSlack = 1e-9;

struct Glyph {
  std::size_t location;
  std::size_t units;  // UTF-16 code units: 2 for a surrogate pair
  char32_t codePoint;
  double advance;
  double lineHeight;
  const ParagraphStyle* style;
  bool joins;  // belongs to the glyph before it: no room of its own, no break before it
};

bool isRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

bool isParagraphBreak(char32_t cp) { return cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029; }

// Where a line may end after glyph i (the next glyph starts a new segment).
bool breakAfter(const std::vector<Glyph>& g, std::size_t i, std::size_t end, LineBreakMode mode) {
  if (i + 1 >= end) return true;
  char32_t a = g[i].codePoint, b = g[i + 1].codePoint;
  // An emoji with its modifiers, a joined sequence or a flag stays whole.
  if (g[i + 1].joins || a == 0x200D) return false;
  if (mode == LineBreakMode::CharWrap) return true;
  if (isSpace(a) && !isSpace(b)) return true;
  if (isSpace(b)) return false;  // spaces stay with the word before them
  return Font::isWide(a) || Font::isWide(b);
}

}  // namespace

TextLayout::TextLayout(const AttributedString& text, double width, const Font& defaultFont, int maxLines)
    : containerWidth_(width > 0 ? width : 0), textLength_(text.length()) {
  static const ParagraphStyle kPlain;
  std::vector<Glyph> glyphs;
  const std::string& s = text.string();
  auto runs = text.runs();
  std::size_t run = 0, location = 0;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = decodeUTF8(s, i);
    while (run + 1 < runs.size() && location >= runs[run].range.end()) ++run;
    const Font* font = &defaultFont;
    const ParagraphStyle* style = &kPlain;
    if (!runs.empty()) {
      const Attributes& a = runs[run].attributes;
      if (auto it = a.find(AttributeName::kFont); it != a.end() && it->second.font()) font = it->second.font();
      if (auto it = a.find(AttributeName::kParagraphStyle); it != a.end() && it->second.paragraphStyle())
        style = it->second.paragraphStyle();
    }
    std::size_t units = cp > 0xFFFF ? 2 : 1;
    // Two regional indicators make one flag.
    bool secondOfFlag = isRegionalIndicator(cp) && !glyphs.empty() && isRegionalIndicator(glyphs.back().codePoint) &&
                        !glyphs.back().joins;
    bool joins = Font::isJoining(cp) || secondOfFlag;
    double advance = isParagraphBreak(cp) || joins ? 0 : font->advance(cp);
    glyphs.push_back({location, units, cp, advance, font->lineHeight(), style, joins});
    location += units;
  }

  struct Pending {
    std::size_t first, last;  // glyph indices [first, last)
    std::size_t paragraphEnd;
    const ParagraphStyle* style;
    double emptyHeight;
  };
  std::vector<Pending> pending;
  // Paragraphs end at a line break ("\r\n" is one); a text ending in one has an empty
  // last paragraph.
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < glyphs.size() && !isParagraphBreak(glyphs[end].codePoint)) ++end;
    const Glyph* head = start < glyphs.size() ? &glyphs[start] : glyphs.empty() ? nullptr : &glyphs.back();
    const ParagraphStyle* style = head ? head->style : &kPlain;
    double emptyHeight = head ? head->lineHeight : defaultFont.lineHeight();
    double limit = containerWidth_;
    std::size_t lineStart = start;
    double lineWidth = 0;    // up to the end of the last segment, its spaces included
    std::size_t i = start;
    while (i < end) {
      std::size_t segEnd = i;
      double visible = 0, total = 0;
      while (true) {
        total += glyphs[segEnd].advance;
        if (!isSpace(glyphs[segEnd].codePoint)) visible = total;
        if (breakAfter(glyphs, segEnd, end, style->lineBreakMode)) break;
        ++segEnd;
      }
      ++segEnd;
      if (limit > 0 && lineStart < i && lineWidth + visible > limit + kSlack) {
        pending.push_back({lineStart, i, end, style, emptyHeight});
        lineStart = i;
        lineWidth = 0;
      }
      if (limit > 0 && lineStart == i && visible > limit + kSlack) {
        // A word wider than the line breaks between its characters.
        double w = 0;
        std::size_t k = i;
        while (k < segEnd) {
          double adv = isSpace(glyphs[k].codePoint) ? 0 : glyphs[k].advance;
          if (k > lineStart && !glyphs[k].joins && w + adv > limit + kSlack) {
            pending.push_back({lineStart, k, end, style, emptyHeight});
            lineStart = k;
            w = 0;
          }
          w += glyphs[k].advance;
          ++k;
        }
        lineWidth = w;
      } else {
        lineWidth += total;
      }
      i = segEnd;
    }
    pending.push_back({lineStart, end, end, style, emptyHeight});
    if (end >= glyphs.size()) break;
    start = end + 1;
    if (glyphs[end].codePoint == '\r' && start < glyphs.size() && glyphs[start].codePoint == '\n') ++start;
  }
  if (maxLines > 0 && pending.size() > static_cast<std::size_t>(maxLines)) pending.resize(maxLines);

  double y = 0;
  for (std::size_t n = 0; n < pending.size(); ++n) {
    const Pending& p = pending[n];
    std::vector<Stop> stops;
    std::size_t lineLocation = p.first < glyphs.size() ? glyphs[p.first].location : textLength_;
    double x = 0, visible = 0, height = p.first < p.last ? 0 : p.emptyHeight;
    stops.push_back({lineLocation, 0});
    for (std::size_t k = p.first; k < p.last; ++k) {
      x += glyphs[k].advance;
      if (!isSpace(glyphs[k].codePoint)) visible = x;
      height = std::max(height, glyphs[k].lineHeight);
      stops.push_back({glyphs[k].location + glyphs[k].units, x});
    }
    std::size_t lineEnd = stops.back().location;
    lines_.push_back({{lineLocation, lineEnd - lineLocation}, {0, y, visible, height}});
    stops_.push_back(std::move(stops));
    y += height;
    if (n + 1 < pending.size()) {
      y += p.style->lineSpacing;
      if (pending[n + 1].first > p.paragraphEnd) y += p.style->paragraphSpacing;
    }
  }
  for (const TextLine& line : lines_) used_.width = std::max(used_.width, line.rect.width());
  used_.height = y;

  double alignWidth = containerWidth_ > 0 ? containerWidth_ : used_.width;
  for (std::size_t n = 0; n < lines_.size(); ++n) {
    Rect& r = lines_[n].rect;
    switch (pending[n].style->alignment) {
      case TextAlignment::Center: r.origin.x = (alignWidth - r.width()) / 2; break;
      case TextAlignment::Right: r.origin.x = alignWidth - r.width(); break;
      default: break;
    }
  }
}

std::size_t TextLayout::lineIndexFor(std::size_t location) const {
  std::size_t index = 0;
  for (std::size_t n = 0; n < lines_.size(); ++n)
    if (lines_[n].range.location <= location) index = n;
  return index;
}

Rect TextLayout::caretRect(std::size_t location) const {
  location = std::min(location, textLength_);
  std::size_t n = lineIndexFor(location);
  const TextLine& line = lines_[n];
  double x = 0;
  for (const Stop& stop : stops_[n])
    if (stop.location <= location) x = stop.x;
  x += line.rect.minX();
  // Hanging spaces never push the caret out of the container.
  if (containerWidth_ > 0) x = std::min(x, containerWidth_);
  return {x, line.rect.minY(), kCaretWidth, line.rect.height()};
}

Rect TextLayout::rectForRange(TextRange range) const {
  Rect a = caretRect(range.location);
  Rect b = caretRect(range.end());
  double minX = std::min(a.minX(), b.minX()), maxX = std::max(a.maxX(), b.maxX());
  for (std::size_t n = lineIndexFor(range.location); n < lineIndexFor(range.end()); ++n) {
    minX = std::min(minX, lines_[n].rect.minX());
    maxX = std::max(maxX, lines_[n].rect.maxX());
  }
  return {minX, a.minY(), maxX - minX, b.maxY() - a.minY()};
}

}  // namespace platform
