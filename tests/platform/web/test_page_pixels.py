"""The picture pixel for pixel on the visitor's screen at every device pixel
ratio: the screen's box on whole device pixels, each of the picture's pixels
a square of factor x factor device pixels, read back from a screenshot.

The ratios are Chromium's emulation and Firefox's viewport. Not in WebKit:
MiniBrowser's ratio is its screen's (1 on the test's Xvfb), and
WebKitWebDriver's screenshots show the canvas black.

ARCDEMO_PAGE_DIR names the folder that holds the built index.html.
"""

import io
import unittest

from PIL import Image, ImageChops

from page_driver import (ENGINE, PALETTE, ServedPageTestCase, browser, golden_checksums,
                         wait_for_state)

GOLDEN = golden_checksums()

# CSS viewport and device pixel ratio: desktop windows and phones.
SCREENS = ((1280, 800, 1), (1280, 800, 1.25), (1280, 800, 1.5), (1280, 800, 1.75),
           (1280, 800, 2), (412, 915, 2.625), (412, 915, 2.75), (390, 844, 3))


def palette_checksum(picture):
    """FNV-1a over the palette indexes, as the golden checksums are made;
    None when a pixel is not one of the palette's colours."""
    value = 0xCBF29CE484222325
    for pixel in picture.getdata():
        index = PALETTE.get(pixel)
        if index is None:
            return None
        value = ((value ^ index) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


class DevicePixelTest(ServedPageTestCase):
    def check_screen(self, driver, width, height, ratio):
        driver.get(self.base + "/index.html?sweep_ms=0")
        wait_for_state(driver, "ended", timeout=120)
        driver.execute_script("document.getElementById('show').click()")
        factor, left, top, across, down, shown_ratio = driver.execute_script(
            "const r = document.getElementById('screen').getBoundingClientRect();"
            "return [Number(document.body.dataset.scale), r.left, r.top, r.width, r.height,"
            " window.devicePixelRatio];")
        self.assertEqual(shown_ratio, ratio)
        self.assertGreaterEqual(factor, 1)
        box = [value * ratio for value in (left, top, across, down)]
        # Whole device pixels, a whole multiple of 640x480 of them (as far as
        # the engine's unit of layout tells: Firefox reports sixtieths of a
        # CSS pixel; the screenshot below is exact).
        for value in box:
            self.assertAlmostEqual(value, round(value), delta=0.05, msg=box)
        x, y, w, h = (round(value) for value in box)
        self.assertEqual((w, h), (640 * factor, 480 * factor))
        shot = Image.open(io.BytesIO(driver.screenshot())).convert("RGB")
        # The viewport in device pixels (a part of a pixel rounded either way).
        for size, css in zip(shot.size, (width, height)):
            self.assertLess(abs(size - css * ratio), 1)
        seen = shot.crop((x, y, x + w, y + h))
        picture = seen.resize((640, 480), Image.Resampling.NEAREST)
        # Every picture pixel a whole square of device pixels of one colour.
        blown_up = picture.resize((w, h), Image.Resampling.NEAREST)
        self.assertIsNone(ImageChops.difference(seen, blown_up).getbbox(),
                          "a picture pixel is not a whole square of device pixels")
        self.assertEqual(palette_checksum(picture), GOLDEN["final_picture_checksum"])

    def test_the_picture_is_pixel_exact_at_every_device_pixel_ratio(self):
        if ENGINE == "webkit":
            self.skipTest("MiniBrowser's pixel ratio is its screen's, it has no viewport under"
                          " 447 px, and WebKitWebDriver's screenshots show the canvas black")
        for width, height, ratio in SCREENS:
            with self.subTest(viewport=(width, height), ratio=ratio):
                emulated = ratio != 1 or width < 447
                with browser(width, height) if not emulated else browser() as driver:
                    if emulated:
                        driver.emulate_device(width, height, ratio)
                    self.check_screen(driver, width, height, ratio)


if __name__ == "__main__":
    unittest.main()
