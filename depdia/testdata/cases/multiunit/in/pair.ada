package Alpha is
end Alpha;
with Xray;
package Beta is
end Beta;
