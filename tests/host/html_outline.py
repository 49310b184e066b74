#!/usr/bin/env python3
"""Reads an HTML page with Python's own HTML parser and prints what a reader of it meets, one line
each, fields separated by tabs:

  error   <what is wrong>            a tag left open or closed out of turn, script, a fetched resource
  charset <the declared encoding>
  title   <the document's title>
  id      <section id>               every element's id, in page order
  link    <section id> <href>
  img     <section id> <width>x<height> <PNG or not> <width attribute>x<height attribute>
  srcset  <section id> <density> <width>x<height> <PNG or not> <URI>   each candidate of an img's srcset
  text    <section id> <tag> <text>  the text of each h1, h2, p, li and td, entities decoded
  code    <section id> <text>        the text of each code element, entities decoded
  style   <the style sheet's text>

The host test "help" reads these lines; this script judges nothing but what a parser must.
Usage: html_outline.py PAGE"""
import base64
import re
import struct
import sys
from html.parser import HTMLParser

VOID = {"meta", "img", "br", "hr", "link", "input"}
BLOCKS = {"h1", "h2", "p", "li", "td"}


class Outline(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []          # tags not yet closed
        self.section = ""
        self.block = None       # [tag, text] of the block being read
        self.in_title = False
        self.title = ""
        self.code = None        # the text of the code element being read
        self.in_style = False
        self.style = ""
        self.lines = []

    def emit(self, *fields):
        self.lines.append("\t".join(f.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n") for f in fields))

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "script" or any(name.startswith("on") for name in attrs):
            self.emit("error", "script in <%s>" % tag)
        if tag not in VOID:
            self.open.append(tag)
        if "id" in attrs:
            self.emit("id", attrs["id"])
        if tag == "section":
            self.section = attrs.get("id", "")
        if tag == "meta" and "charset" in attrs:
            self.emit("charset", attrs["charset"])
        if tag == "title":
            self.in_title = True
        if tag in BLOCKS:
            self.block = [tag, ""]
        for name in ("src", "href"):
            value = attrs.get(name)
            if value is not None and not value.startswith("#") and not value.startswith("data:"):
                self.emit("error", "<%s %s=\"%s\"> fetches from outside the page" % (tag, name, value))
        if tag == "link":
            self.emit("error", "<link> in the page")
        if tag == "a":
            self.emit("link", self.section, attrs.get("href", ""))
        if tag == "img":
            self.emit("img", self.section, *picture(attrs.get("src", "")),
                      "%sx%s" % (attrs.get("width", ""), attrs.get("height", "")))
            for uri, density in srcset(attrs.get("srcset", "")):
                self.emit("srcset", self.section, density, *picture(uri), uri)
        if tag == "code":
            self.code = ""
        if tag == "style":
            self.in_style = True

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.open or self.open[-1] != tag:
            self.emit("error", "</%s> while <%s> is open" % (tag, self.open[-1] if self.open else "nothing"))
            if tag in self.open:
                while self.open.pop() != tag:
                    pass
            return
        self.open.pop()
        if tag == "title":
            self.in_title = False
            self.emit("title", self.title)
        if tag == "code":
            self.emit("code", self.section, self.code)
            self.code = None
        if tag == "style":
            self.in_style = False
            self.emit("style", self.style)
        if tag in BLOCKS and self.block and self.block[0] == tag:
            self.emit("text", self.section, tag, self.block[1])
            self.block = None
        if tag == "section":
            self.section = ""

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        if self.block:
            self.block[1] += data
        if self.code is not None:
            self.code += data
        if self.in_style:
            self.style += data


def srcset(value):
    """The (URI, descriptor) candidates of a srcset, read as a browser does: a URI runs to the next
    blank (a data: URI holds commas), its descriptor to the next comma."""
    candidates = []
    for match in re.finditer(r"[\s,]*([^\s]+)\s*([^,]*)", value):
        uri, descriptor = match.group(1), match.group(2).strip()
        if uri.endswith(",") and not descriptor:
            uri = uri.rstrip(",")
        candidates.append((uri, descriptor))
    return candidates


def picture(src):
    """Width x height of a PNG data: URI, and whether it is one."""
    match = re.fullmatch(r"data:image/png;base64,([A-Za-z0-9+/=]+)", src)
    if not match:
        return "0x0", "not a PNG data URI"
    data = base64.b64decode(match.group(1), validate=True)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return "0x0", "not PNG"
    width, height = struct.unpack(">II", data[16:24])
    return "%dx%d" % (width, height), "PNG"


def main():
    with open(sys.argv[1], "rb") as file:
        raw = file.read()
    outline = Outline()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        print("error\tnot UTF-8: %s" % error)
        return
    if not text.startswith("<!DOCTYPE html>"):
        outline.emit("error", "no <!DOCTYPE html> at the start")
    outline.feed(text)
    outline.close()
    for tag in outline.open:
        outline.emit("error", "<%s> is never closed" % tag)
    sys.stdout.write("\n".join(outline.lines) + "\n")


main()
